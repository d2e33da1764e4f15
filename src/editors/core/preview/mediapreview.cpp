/*
 * Decides how the media preview treats a file from its media kind and the last three characters of
 * its name. It then loads and plays the file through the audio system or the video back end, or
 * decodes it as a picture. carryOut is the entry point: it resolves the request's name to an entry
 * path in the project's pool, releases whatever was loaded before and fills the PreviewView the
 * window reads. Loaded handles and the video flag persist between calls, so play, stop and
 * windowClosed act on the last file; stopAll frees them and also runs from the destructor.
 */
#include "mediapreview.h"

#include "base/text.h"
#include "model/data/project.h"
#include "model/edit/media.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "platform/imageio.h"
#include "videobackend.h"

#include <QFileInfo>

namespace bramblet {

namespace {

QString fileNameOf(const QString &path)
{
    // lastIndexOf gives -1 when neither separator occurs, so cut + 1 is 0 and the whole string
    // comes back; "dir\sub/a.wav" gives "a.wav".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool isOneOf(const QString &ext, std::initializer_list<const char *> list)
{
    // The comparison is exact, so ext must already be lower-cased.
    for (const char *e : list) {
        if (ext == QLatin1String(e))
            return true;
    }
    return false;
}

} // namespace

std::optional<MediaKind> previewKindOfImageIndex(int imageIndex)
{
    switch (imageIndex) {
    case 2:
        return MediaKind::Music;
    case 6:
        return MediaKind::Sounds;
    case 20:
        return MediaKind::Videos;
    case 4:
        return MediaKind::Images;
    default:
        return std::nullopt;
    }
}

QString previewExtension(const QString &fileName)
{
    // Taking three characters keeps the dot of two-letter extensions: "Song.XM" gives ".xm" and
    // "photo.JPG" gives "jpg".
    return asciiLower(fileName.right(3));
}

PreviewSource previewSourceFor(MediaKind kind, const QString &fileName)
{
    const QString ext = previewExtension(fileName);
    // These sound formats play as streams: music loops them, while sounds play once.
    const bool stream = isOneOf(ext, { "wav", "ogg", "mp3", "mp2", "mp1" });
    switch (kind) {
    case MediaKind::Music:
        if (stream)
            return PreviewSource::LoopingStream;
        if (isOneOf(ext, { ".it", ".xm", "mod", "s3m", "mo3", "umx" }))
            return PreviewSource::Module;
        return PreviewSource::Nothing;
    case MediaKind::Sounds:
        return stream ? PreviewSource::Stream : PreviewSource::Nothing;
    case MediaKind::Videos:
        // Every video extension except "swf" is handed to the back end, and load decides whether
        // it opens.
        return ext == QLatin1String("swf") ? PreviewSource::Nothing : PreviewSource::Video;
    case MediaKind::Images:
        return isOneOf(ext, { "bmp", "png", "jpg", "jpe", "gif" }) ? PreviewSource::Picture
                                                                   : PreviewSource::Nothing;
    }
    return PreviewSource::Nothing;
}

MediaPreview::MediaPreview(const Project &project, Messages &messages, audio::AudioSystem *audio,
                           VideoBackend *video)
    : m_project(project)
    , m_messages(messages)
    , m_audio(audio)
    , m_video(video)
{
}

MediaPreview::~MediaPreview()
{
    stopAll();
}

void MediaPreview::windowClosed()
{
    if (m_audio) {
        // Stops without freeing, so the handles stay valid and play can restart them.
        m_audio->stop(m_stream);
        m_audio->stop(m_module);
    }
    closeVideo();
}

void MediaPreview::closeVideo()
{
    // The back end is touched only when a video was loaded, but the flag is cleared in every case.
    if (m_isVideo && m_video) {
        m_video->stop();
        m_video->setVisible(false);
        m_video->clear();
    }
    m_isVideo = false;
}

void MediaPreview::stopAll()
{
    if (m_audio) {
        m_audio->free(m_stream);
        m_audio->free(m_module);
    }
    // Zero marks both handles as free, and clearing m_isModule makes play choose the stream again.
    m_stream = m_module = 0;
    m_isModule = false;
    closeVideo();
}

void MediaPreview::clearView()
{
    m_view = PreviewView();
}

void MediaPreview::carryOut(const HandoverRequest &request, const MediaRequest &media)
{
    if (request.kind == HandoverRequest::None)
        return;
    if (request.kind == HandoverRequest::Free) {
        clearView();
        stopAll();
        return;
    }
    // The media can carry no kind. Then nothing is looked up, the view is left alone and the empty
    // path leads to the error below.
    const std::optional<MediaKind> kind = media.kind;
    const bool autoplay = media.autoplay;

    QString path;
    if (kind) {
        const MediaPool &pool = m_project.pool(*kind);
        if (const MediaEntry *e = pool.get(findMediaByName(pool, request.value)))
            path = e->folder;
        // Whatever was loaded before is released, even when no entry matches the name.
        stopAll();
        m_view.noObject = false;
        m_view.picture = QImage();
        // Nor the text of what was shown before.
        m_view.info.clear();
        // Pictures have nothing to play, so they get no buttons.
        m_view.buttons = *kind != MediaKind::Images;
    }
    // The request is gone from the string already, so this is said once.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_messages.message(path + u' ' + uiText(UiText::DoesNotExist), uiText(UiText::Error),
                           Messages::Icon::Error);
        return;
    }
    const QString fileName = fileNameOf(path);
    const PreviewSource source = kind ? previewSourceFor(*kind, fileName) : PreviewSource::Nothing;
    switch (source) {
    case PreviewSource::Stream:
    case PreviewSource::LoopingStream:
    case PreviewSource::Module:
        loadSound(path, source, autoplay);
        // Sounds, videos and unplayable files show just the file name; pictures set their own text
        // in loadPicture.
        m_view.info = fileName;
        break;
    case PreviewSource::Video:
        loadVideo(path, autoplay);
        m_view.info = fileName;
        break;
    case PreviewSource::Picture:
        loadPicture(path, fileName);
        break;
    case PreviewSource::Nothing:
        m_view.info = fileName;
        break;
    }
}

void MediaPreview::loadSound(const QString &path, PreviewSource source, bool autoplay)
{
    if (!m_audio)
        return;
    if (source == PreviewSource::Module) {
        // The module and stream handles are kept apart, and m_isModule tells play which one to
        // start.
        m_module = m_audio->loadModule(path);
        m_isModule = true;
    } else {
        m_stream = m_audio->createFileStream(
            path, source == PreviewSource::LoopingStream ? audio::Loop : audio::NoFlags);
    }
    // Without autoplay the file only loads and waits for play.
    if (autoplay)
        play();
}

void MediaPreview::loadVideo(const QString &path, bool autoplay)
{
    if (!m_video)
        return;
    // Closes any file left open before loading. On failure m_isVideo stays false, so play and stop
    // leave the back end alone.
    m_video->clear();
    if (!m_video->load(path))
        return;
    // Hidden after loading, so the first picture stays out of sight until playback starts.
    m_video->setVisible(false);
    m_isVideo = true;
    if (autoplay) {
        m_video->setVisible(true);
        m_video->play();
    }
}

void MediaPreview::loadPicture(const QString &path, const QString &fileName)
{
    const DecodedImage decoded = decodeImageFile(path);
    if (!decoded.ok()) {
        // Never the previous picture under this name.
        m_view.picture = QImage();
        m_view.info = fileName + QLatin1String(" - ") + uiText(UiText::CannotBeShown);
        return;
    }
    m_view.picture = decoded.image;
    // The text becomes, for example, "a.png (640*480)".
    m_view.info = fileName + QStringLiteral(" (") + QString::number(decoded.image.width()) + u'*'
        + QString::number(decoded.image.height()) + u')';
}

void MediaPreview::play()
{
    // Plays the module when one was loaded, otherwise the stream.
    if (m_audio)
        m_audio->play(m_isModule ? m_module : m_stream);
    if (m_isVideo && m_video) {
        m_video->setVisible(true);
        m_video->play();
    }
}

void MediaPreview::stop()
{
    // Both handles are stopped, since either one may be live.
    if (m_audio) {
        m_audio->stop(m_stream);
        m_audio->stop(m_module);
    }
    if (m_isVideo && m_video)
        m_video->stop();
}

void MediaPreview::videoClicked()
{
    if (!m_isVideo || !m_video)
        return;
    // Stops and hides the video but keeps the file, so play shows it again.
    m_video->stop();
    m_video->setVisible(false);
}

} // namespace bramblet
