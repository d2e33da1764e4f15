#pragma once

// The one door tests have to the document's project outside an edit: a
// fixture fills in what the case needs, or a case pokes data the way a
// damaged file would, before it drives the code under test. Code under test
// never gets the project this way.

#include "model/data/project.h"
#include "model/document/projectdocument.h"

namespace bramblet {

struct ProjectAccessForTests
{
    static Project &project(ProjectDocument &document)
    {
        return document.wholeProject(WholeProjectKey());
    }
};

} // namespace bramblet

inline bramblet::Project &writableProject(bramblet::ProjectDocument &document)
{
    return bramblet::ProjectAccessForTests::project(document);
}
