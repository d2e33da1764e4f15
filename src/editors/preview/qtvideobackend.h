#pragma once

#include "editors/core/preview/videobackend.h"

class QMediaPlayer;
class QVideoWidget;
class QWidget;

namespace bramblet {

// Plays videos with Qt Multimedia (GStreamer on Linux) into a video widget.
class QtVideoBackend : public VideoBackend
{
public:
    explicit QtVideoBackend(QWidget *parent);
    ~QtVideoBackend() override;

    bool load(const QString &path) override;
    void play() override;
    void stop() override;
    void clear() override;
    void setVisible(bool visible) override;

    QVideoWidget *widget() const { return m_widget; }

private:
    QVideoWidget *m_widget;
    QMediaPlayer *m_player;
};

} // namespace bramblet
