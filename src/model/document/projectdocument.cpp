#include "model/document/projectdocument.h"

#include "model/data/project.h"

namespace bramblet {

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
    return imagesChanged;
}

ProjectDocument::ProjectDocument(QObject *parent)
    : QObject(parent)
    , m_project(std::make_unique<Project>())
{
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

void ProjectDocument::notify(const ProjectChange &change)
{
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
