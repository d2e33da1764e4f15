#pragma once

// A bitmap font that knows one glyph and has a one-pixel atlas: enough for
// the drawing code to emit its text calls, which tests then read by font name.

#include "render/bitmapfont.h"

#include <QImage>
#include <gtest/gtest.h>

namespace testfiles {

inline void makeTinyFont(bramblet::render::BitmapFont &font, const char *name)
{
    ASSERT_TRUE(font.loadTable("<bitmapfont height=\"12\" ascent=\"9\"><glyph code=\"63\" "
                               "advance=\"6\"/></bitmapfont>"));
    font.setAtlas(QImage(1, 1, QImage::Format_ARGB32_Premultiplied));
    font.setName(QLatin1String(name));
}

} // namespace testfiles
