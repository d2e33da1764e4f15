#pragma once

// A fresh open project with a message recorder, UI texts in English.
// Fixtures derive from it and add the editor or service they drive.

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "writableproject.h"

#include <gtest/gtest.h>

namespace testfiles {

struct DocumentTest : ::testing::Test
{
    bramblet::ProjectDocument doc;
    bramblet::Project &p = writableProject(doc);
    bramblet::RecordingMessages msgs;

    void SetUp() override { bramblet::setUiLanguage(QStringLiteral("EN")); }
};

} // namespace testfiles
