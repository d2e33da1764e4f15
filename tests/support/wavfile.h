#pragma once

// Short mono WAV files for the tests that play sound through the audio layer.

#include <QFile>
#include <QString>
#include <cmath>
#include <sndfile.h>
#include <vector>

namespace testfiles {

// A sine of half full scale, the tone the preview and preset tests play.
inline std::vector<float> sineTone(size_t frames)
{
    std::vector<float> tone(frames);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(double(i) * 0.06));
    return tone;
}

// Writes the samples as 16-bit mono PCM; false when the file cannot be made.
inline bool writeMonoWav(const QString &path, int rate, const std::vector<float> &samples)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    sf_writef_float(f, samples.data(), sf_count_t(samples.size()));
    sf_close(f);
    return true;
}

} // namespace testfiles
