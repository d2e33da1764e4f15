/*
 * Stores the six hand-over strings, cuts each write to the maximum length and keeps the media
 * request in step with the media string. takeHandover turns a polled string into a request and
 * empties it. handovers() holds the single shared set that every caller writes and polls.
 */
#include "model/document/handover.h"

#include <utility>

namespace bramblet {

QString &Handovers::slot(HandoverSlot s)
{
    switch (s) {
    case HandoverSlot::Media:
        return media;
    case HandoverSlot::Item:
        return item;
    case HandoverSlot::Object:
        return object;
    case HandoverSlot::Character:
        return character;
    case HandoverSlot::Script:
        return script;
    case HandoverSlot::Room:
        // Room leaves the switch and takes the return below, which also catches any value outside
        // the enum.
        break;
    }
    return room;
}

const QString &Handovers::slot(HandoverSlot s) const
{
    return const_cast<Handovers *>(this)->slot(s);
}

void Handovers::write(HandoverSlot s, const QString &value)
{
    slot(s) = value.left(kMaxLength);
    // A plain write drops any earlier kind and autoplay; writeMedia sets them again right after
    // its write.
    if (s == HandoverSlot::Media)
        mediaRequest = MediaRequest();
}

void Handovers::writeMedia(const QString &value, const MediaRequest &request)
{
    write(HandoverSlot::Media, value);
    mediaRequest = request;
}

MediaRequest Handovers::takeMediaRequest()
{
    return std::exchange(mediaRequest, MediaRequest());
}

void Handovers::freeAll()
{
    for (HandoverSlot s : { HandoverSlot::Media, HandoverSlot::Script, HandoverSlot::Room,
                            HandoverSlot::Object, HandoverSlot::Character, HandoverSlot::Item })
        write(s, kFree);
}

HandoverRequest takeHandover(QString &slot)
{
    HandoverRequest r;
    // An empty string means nothing is waiting: the kind stays None and the slot is left alone.
    if (slot.isEmpty())
        return r;
    if (slot == Handovers::kFree) {
        r.kind = HandoverRequest::Free;
    } else {
        r.kind = HandoverRequest::Show;
        r.value = slot;
    }
    slot.clear();
    return r;
}

Handovers &handovers()
{
    static Handovers h;
    return h;
}

} // namespace bramblet
