/*
 * Checks that settings edits on a ProjectDocument notify correctly. Each case runs on a fresh
 * document seeded with two bools and their script suggestions. A listener on the changed signal
 * counts the notices and, at the moment of each one, checks that the project already holds the new
 * state. A second test gives deleteBool indices that point at no bool and expects no notice, no
 * modified flag and both bools still there.
 */
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/settingsedits.h"

#include "support/writableproject.h"
#include <functional>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// A project with two bools, both also offered as script suggestions.
void twoBools(Project &p)
{
    // Index 0 is Alpha, so deleteBool(d, 0) in the cases below must leave only beta, in both the
    // bools and the KwBools suggestions.
    insertBool(p.commandSettings, { "Alpha", true });
    insertBool(p.commandSettings, { "beta", false });
    p.keywordLists.addName(KwBools, "Alpha");
    p.keywordLists.addName(KwBools, "beta");
}

} // namespace

// Every edit tells the document once, after the change: a listener already
// sees the new state, and the project is modified. An edit that changes
// nothing tells nothing.
TEST(SettingsEdits, EachEditTellsOnceAfterTheChange)
{
    // Each case pairs an edit with a check run inside the listener; the check reads the document
    // rather than the edit's arguments, so it only passes if the write came before the notice.
    struct Case
    {
        const char *name;
        std::function<void(ProjectDocument &)> edit;
        // What a listener must see when the notice arrives.
        std::function<bool(const ProjectDocument &)> changed;
    };
    const Case cases[] = {
        { "secure files on", [](ProjectDocument &d) { setSecureGameFiles(d, true); },
          [](const ProjectDocument &d) {
              const SessionState &s = d.session();
              // Turning secure files on must also flag all four media kinds as changed in the
              // session.
              return d.project().gameSettings.secureGameFiles && s.imagesChanged && s.soundsChanged
                  && s.musicChanged && s.videosChanged;
          } },
        { "info text off", [](ProjectDocument &d) { setInfoTextOn(d, false); },
          [](const ProjectDocument &d) {
              return !d.project().infoTextOn;
          } },
        { "multiple choice symbols", [](ProjectDocument &d) { setMultipleChoice(d, true); },
          [](const ProjectDocument &d) {
              return d.project().multipleChoiceFlag;
          } },
        { "delete a bool", [](ProjectDocument &d) { deleteBool(d, 0); },
          [](const ProjectDocument &d) {
              const Project &p = d.project();
              return p.commandSettings.bools.size() == 1
                  && p.keywordLists[KwBools] == QStringList { "beta" };
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectDocument doc;
        twoBools(writableProject(doc));
        // Cleared so that the secure-files case can only pass if its edit raised these flags, not
        // because a new document started with them set.
        doc.session().imagesChanged = doc.session().soundsChanged = doc.session().musicChanged =
            doc.session().videosChanged = false;
        int told = 0;
        bool sawChange = false;
        // sawChange keeps only the result of the last notice; together with told == 1 that is the
        // only notice.
        QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &change) {
            ++told;
            EXPECT_EQ(change.kind, ProjectChange::SettingsChanged);
            sawChange = c.changed(doc);
        });
        c.edit(doc);
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(sawChange) << "the listener saw the project before the change";
        EXPECT_TRUE(doc.isModified());
    }
}

TEST(SettingsEdits, DeletingWithNothingChosenTellsNothing)
{
    ProjectDocument doc;
    twoBools(writableProject(doc));
    int told = 0;
    QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &) { ++told; });
    // -1 means no bool is chosen, 2 is one past the last of the two bools and 7 is far beyond
    // them; none of them may touch the list or notify.
    for (int index : { -1, 2, 7 })
        deleteBool(doc, index);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.project().commandSettings.bools.size(), 2);
}
