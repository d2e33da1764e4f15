/*
 * Implements the document's notice path. notify sets or clears the modified flag by the change's
 * kind and emits changed(), but refuses and logs the notice while an edit's change is running. It
 * also maps each media kind to its session flag and forwards hand-over writes to the shared set.
 */
#include "model/document/projectdocument.h"

#include "model/data/project.h"

#include <QMetaEnum>

namespace bramblet {

Q_LOGGING_CATEGORY(refusedEdits, kRefusedEditsCategory)

const char *ProjectChange::kindName(Kind kind)
{
    // Reads the name from the meta-enum data that Q_ENUM registers; a value with no key gives
    // null.
    return QMetaEnum::fromType<Kind>().valueToKey(kind);
}

bool &SessionState::mediaChanged(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Images:
        return imagesChanged;
    case MediaKind::Music:
        return musicChanged;
    case MediaKind::Sounds:
        return soundsChanged;
    case MediaKind::Videos:
        return videosChanged;
    }
    // Reached only for a value outside the four kinds; it falls back to the images flag.
    return imagesChanged;
}

ProjectDocument::ProjectDocument(QObject *parent)
    : QObject(parent)
    , m_project(std::make_unique<Project>())
{
    // Registering the type lets changed() carry a ProjectChange across queued connections.
    qRegisterMetaType<ProjectChange>();
}

ProjectDocument::ProjectDocument(std::unique_ptr<Project> project, QObject *parent)
    : QObject(parent)
    , m_project(std::move(project))
{
    qRegisterMetaType<ProjectChange>();
}

ProjectDocument::~ProjectDocument() = default;

CopiedAction &ProjectDocument::actionClipboard()
{
    return m_project->actionClipboard;
}

bool ProjectDocument::refusedInsideChange(const char *what, const ProjectChange &notice) const
{
    if (!m_runningChange)
        return false;
    qCCritical(refusedEdits).nospace()
        << "Refused " << what << " told as " << ProjectChange::kindName(notice.kind)
        << " inside the change of an edit told as " << ProjectChange::kindName(*m_runningChange)
        << ": an edit never runs inside another edit's change.";
    return true;
}

void ProjectDocument::notify(const ProjectChange &change)
{
    if (refusedInsideChange("a notice", change))
        return;
    // EditorOptionsChanged and ViewStateChanged pass neither test, so the flag stays as it was.
    if (change.changesData())
        m_modified = true;
    else if (change.leavesUnmodified())
        m_modified = false;
    emit changed(change);
}

void ProjectDocument::writeHandover(HandoverSlot slot, const QString &value)
{
    handovers().write(slot, value);
}

void ProjectDocument::freeHandovers()
{
    handovers().freeAll();
}

Handovers &ProjectDocument::handovers()
{
    return bramblet::handovers();
}

} // namespace bramblet
