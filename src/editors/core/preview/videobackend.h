#pragma once

#include <QString>

namespace bramblet {

// The video player the media preview drives. The editor plays through Qt
// Multimedia; tests put a recorder in its place, so no test needs a codec or
// a display.
class VideoBackend
{
public:
    virtual ~VideoBackend() = default;
    // Opens the file and shows its first picture, without playing on.
    // False when it cannot even be opened.
    virtual bool load(const QString &path) = 0;
    virtual void play() = 0; // from where it stands; after stop() from the start
    virtual void stop() = 0;
    virtual void clear() = 0; // closes the file
    virtual void setVisible(bool visible) = 0;
};

} // namespace bramblet
