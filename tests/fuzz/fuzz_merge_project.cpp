// The other project of a merge: its four parts read as the merge reads
// them, then merged into a fresh project and once more into the result,
// where every name it brings is already taken.
//
// Input: the parts one after the other, each followed by the line "~~~ end of part ~~~", as for
// fuzz_project_parts.

#include "fuzzing.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectmerge.h"
#include "model/edit/projectreset.h"
#include "model/format/partio.h"
#include "model/format/projectparts.h"
#include "model/texts/uitext.h"

#include <memory>

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::useEnglishTexts();

    const StoredParts parts = fuzzing::projectPartsOf(data, size);
    if (!parts[0] || !parts[1] || !parts[2] || partVersionIndex(*parts[0]) == 0)
        return 0;
    auto other = std::make_unique<Project>();
    try {
        readProjectParts(*other, parts);
    } catch (const ProjectFileError &e) {
        (void)e.text();
        return 0;
    }
    ProjectDocument document;
    resetProject(document);
    for (int round = 0; round < 2; ++round)
        (void)mergeSummary(mergeProjects(document, *other));
    (void)writeProjectParts(document.project());
    return 0;
}
