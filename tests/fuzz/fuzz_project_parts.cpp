// The reader of a project's four part files, and what opening a project
// does with what it read: variables collected, the aspect applied, and the
// project written again.
//
// Input: the parts one after the other, each followed by the line "~~~ end of part ~~~"; a part
// that is not there stays missing.

#include "fuzzing.h"
#include "support/writableproject.h"

#include "model/data/gamesettings.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/edit/settingsedits.h"
#include "model/format/partio.h"
#include "model/format/projectparts.h"
#include "model/script/statements.h"
#include "model/texts/uitext.h"

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::useEnglishTexts();

    const StoredParts parts = fuzzing::projectPartsOf(data, size);
    if (!parts[0] || partVersionIndex(*parts[0]) == 0)
        return 0;

    ProjectDocument document;
    resetProject(document);
    Project &project = writableProject(document);
    try {
        readProjectParts(project, parts);
    } catch (const ProjectFileError &e) {
        (void)e.text();
        return 0;
    }
    collectAllVariables(project);
    applyAspect(document, project.gameSettings.aspect169);
    (void)writeProjectParts(project);
    return 0;
}
