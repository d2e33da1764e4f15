#pragma once

#include <QString>

#include <optional>

namespace bramblet {

enum class MediaKind;

// The main window never calls into an editor window to tell it what to
// show: it leaves a short request in that window's hand-over string, and the
// window polls the string, carries the request out and empties it. Project
// reset, the room editor, the item editor and the script editor write them
// too.
enum class HandoverSlot { Media, Item, Object, Character, Script, Room };

// What the media preview is asked for besides the name in its string: the
// entry's kind (none for a folder) and whether what it loads plays at once.
struct MediaRequest
{
    std::optional<MediaKind> kind;
    bool autoplay = false;
};

struct Handovers
{
    // Longer requests are cut to this many characters when written.
    static constexpr int kMaxLength = 255;
    // Lets the receiver drop what it shows.
    static inline const QString kFree = QStringLiteral("free");

    QString media, item, object, character, script, room;
    // Goes with the request waiting in `media`: every write of that string
    // sets it (a plain write to none), and the preview takes it with the
    // string.
    MediaRequest mediaRequest;

    QString &slot(HandoverSlot s);
    const QString &slot(HandoverSlot s) const;

    // The last writer wins: a request replaces one still waiting.
    void write(HandoverSlot s, const QString &value);
    // A request to the media preview: the entry's name, or "free".
    void writeMedia(const QString &value, const MediaRequest &request);
    // What goes with the media request just taken from `media`.
    MediaRequest takeMediaRequest();
    // "free" into all six, in the order project reset writes them.
    void freeAll();
};

// What a receiver found when it polled its string.
struct HandoverRequest
{
    enum Kind { None, Free, Show } kind = None;
    QString value; // the element name or script key for Show
};

// Takes the request out of `slot`, leaving it empty, so each request is
// carried out once.
HandoverRequest takeHandover(QString &slot);

// The editor's one set of hand-over strings.
Handovers &handovers();

} // namespace bramblet
