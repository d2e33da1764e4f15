#pragma once

#include "model/document/projectdocument.h"

#include <type_traits>
#include <utility>

namespace bramblet {

// Runs `change` on `args` and says whether it changed anything: a change that
// returns nothing always does, one that returns bool may decline.
template<typename Change, typename... Args>
bool changeMade(Change &change, Args &&...args)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Change &, Args...>>) {
        change(std::forward<Args>(args)...);
        return true;
    } else {
        return bool(change(std::forward<Args>(args)...));
    }
}

// One edit of the project: runs `change` on `args` and, when it changed
// anything, tells the document `notice`. The editors route every change of
// their data through this, so an edit that forgets to tell (and leaves the
// project unmodified, to be lost at close) cannot be written.
template<typename Change, typename... Args>
bool editAndNotify(ProjectDocument &document, const ProjectChange &notice, Change &&change,
                   Args &&...args)
{
    if (!changeMade(change, std::forward<Args>(args)...))
        return false;
    document.notify(notice);
    return true;
}

} // namespace bramblet
