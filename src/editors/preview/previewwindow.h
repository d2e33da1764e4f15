#pragma once

#include "editors/core/preview/mediapreview.h"
#include "widgets/dockedwindow.h"

#include <memory>

class QLabel;
class QToolButton;

namespace bramblet {

class Messages;
class QtVideoBackend;
class VideoBackend;
struct Project;

// The docked media preview: shows the picture, or plays the sound, music or
// video, that the media tree hands over.
class PreviewWindow : public DockedEditorWindow
{
    Q_OBJECT
public:
    struct Context
    {
        const Project *project = nullptr;
        Messages *messages = nullptr;
        audio::AudioSystem *audio = nullptr; // null: no sound
        // Null: Qt Multimedia. Tests pass their own.
        VideoBackend *video = nullptr;
    };
    PreviewWindow(const DockedWindowSpec &spec, QString workDir,
                  const Context &context, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    MediaPreview &preview() { return *m_preview; }
    QLabel *infoLabel() const { return m_info; }
    QLabel *noObjectLabel() const { return m_noObject; }
    QLabel *pictureLabel() const { return m_picture; }
    QToolButton *playButton() const { return m_play; }
    QToolButton *stopButton() const { return m_stop; }

    void playClick();
    void stopClick();

protected:
    // The media tree's request, with the kind and autoplay that came with
    // it.
    void handoverRequested(const HandoverRequest &request) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showView();
    void placeControls();

    Context m_context;
    std::unique_ptr<QtVideoBackend> m_qtVideo;
    std::unique_ptr<MediaPreview> m_preview;
    QWidget *m_content;
    QLabel *m_noObject, *m_picture, *m_info;
    QToolButton *m_play, *m_stop;
    QImage m_image;
};

} // namespace bramblet
