#include "qtvideobackend.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPalette>
#include <QUrl>
#include <QVideoWidget>

namespace bramblet {

QtVideoBackend::QtVideoBackend(QWidget *parent)
    : m_widget(new QVideoWidget(parent))
    , m_player(new QMediaPlayer(m_widget))
{
    m_widget->setAutoFillBackground(true);
    QPalette pal = m_widget->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_widget->setPalette(pal);
    m_widget->hide();
    m_player->setVideoOutput(m_widget);
    // A video's own sound goes to the default output, like a sound preview.
    m_player->setAudioOutput(new QAudioOutput(m_player));
}

QtVideoBackend::~QtVideoBackend()
{
    m_player->stop();
}

bool QtVideoBackend::load(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    m_player->setSource(QUrl::fromLocalFile(path));
    // Paused, the player prepares the file and shows its first picture.
    m_player->pause();
    return true;
}

void QtVideoBackend::play()
{
    m_player->play();
}

void QtVideoBackend::stop()
{
    m_player->stop();
}

void QtVideoBackend::clear()
{
    m_player->stop();
    m_player->setSource(QUrl());
}

void QtVideoBackend::setVisible(bool visible)
{
    m_widget->setVisible(visible);
    if (visible)
        m_widget->raise();
}

} // namespace bramblet
