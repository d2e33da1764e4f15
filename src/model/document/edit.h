#pragma once

#include "model/document/projectdocument.h"

#include <type_traits>
#include <utility>

namespace bramblet {

// One edit of the project: runs `change` on the part of the writable
// project that `select` picks and, when it changed anything, tells the
// document `notice` (ProjectDocument::edit, narrowed to a part).
template<typename Select, typename Change>
bool editAndNotify(ProjectDocument &document, const ProjectChange &notice, Select &&select,
                   Change &&change)
{
    return document.edit(notice,
                         [&](Project &project) { return changeMade(change, select(project)); });
}

} // namespace bramblet
