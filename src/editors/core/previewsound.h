#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace bramblet {

// The sound the live previews make (frame sounds, the walk loop), kept behind
// an interface so tests can listen in. The editor's implementation plays
// through the audio system; failures are silent.
class PreviewSoundPlayer
{
public:
    using Stream = std::uint32_t; // 0 = none

    virtual ~PreviewSoundPlayer() = default;
    // Opens a sound file; 0 when it cannot be played.
    virtual Stream open(const QString &path, bool loop) = 0;
    virtual void play(Stream stream) = 0; // from the start
    virtual void stop(Stream stream) = 0;
    virtual void release(Stream stream) = 0;
    virtual bool isPlaying(Stream stream) const = 0;
};

// Plays nothing: for drawing without sound (the headless tool, benchmarks,
// tests).
class SilentSoundPlayer : public PreviewSoundPlayer
{
public:
    Stream open(const QString &, bool) override { return 0; }
    void play(Stream) override { }
    void stop(Stream) override { }
    void release(Stream) override { }
    bool isPlaying(Stream) const override { return false; }
};

// Three slots of frame sounds: each new sound takes the next slot and frees
// what was playing there, so at most three overlap.
class FrameSoundRing
{
public:
    void play(PreviewSoundPlayer &player, const QString &path);
    // Frees every slot (the editor closes).
    void releaseAll(PreviewSoundPlayer &player);

    int nextSlot() const { return m_next; }
    PreviewSoundPlayer::Stream slot(int n) const
    {
        return n >= 1 && n <= 3 ? m_slots[size_t(n - 1)] : 0;
    }

private:
    std::array<PreviewSoundPlayer::Stream, 3> m_slots {};
    int m_next = 1;
};

// The sound a frame's script line asks for: the first ";"-field of the text
// in the line's first brackets, when the line mentions playsound (any case);
// empty otherwise.
QString frameSoundName(const QString &scriptLine);

} // namespace bramblet
