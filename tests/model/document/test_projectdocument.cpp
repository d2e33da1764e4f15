/*
 * Checks how ProjectDocument turns edits into change notices. Each data change sets the modified
 * flag before listeners are told; reset, open and save clear it, and editor options leave it
 * alone. edit() runs a change on the project and emits changed afterwards, unless the change
 * returns false. An edit or notice started inside another edit's change is refused and reported
 * through a Qt log category, while the outer edit finishes and is told once. Recorder captures
 * notices with the flag each one saw, RefusalCatcher captures refusal reports, and
 * RecordingMessages records what was shown and whether a change was running at the time.
 */
#include "model/document/projectdocument.h"

#include "model/data/gamesettings.h"
#include "model/data/project.h"
#include "model/edit/lifecycle.h"
#include "model/edit/projectreset.h"
#include "model/edit/settingsedits.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QMessageLogContext>
#include <QStringList>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Records each changed notice together with the document's modified flag at the moment it arrives,
// which is how the tests prove the flag is set before listeners run.
struct Recorder
{
    explicit Recorder(ProjectDocument &doc)
    {
        m_connection =
            QObject::connect(&doc, &ProjectDocument::changed, [this, &doc](const ProjectChange &c) {
                changes.push_back(c);
                modifiedWhenTold.push_back(doc.isModified());
            });
    }
    // Disconnecting here keeps the lambda, which captures this, from running after the Recorder is
    // gone while the document lives on.
    ~Recorder() { QObject::disconnect(m_connection); }
    QMetaObject::Connection m_connection;
    std::vector<ProjectChange> changes;
    std::vector<bool> modifiedWhenTold;
};

// Collects what the document reports of refused edits while it lives,
// instead of failing the test as every test program does.
class RefusalCatcher
{
public:
    // The handler is a plain function, so the target list and the previous handler live in
    // statics; only one catcher should be alive at a time, and copying is deleted so the previous
    // handler is restored only once.
    RefusalCatcher()
    {
        s_caught = &caught;
        s_previous = qInstallMessageHandler(catchRefusal);
    }
    ~RefusalCatcher()
    {
        qInstallMessageHandler(s_previous);
        s_caught = nullptr;
    }
    RefusalCatcher(const RefusalCatcher &) = delete;
    RefusalCatcher &operator=(const RefusalCatcher &) = delete;

    QStringList caught;

private:
    static void catchRefusal(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Only critical messages in the refused-edits category are kept; every other message goes
        // on to the handler installed before.
        if (type == QtCriticalMsg && context.category
            && qstrcmp(context.category, kRefusedEditsCategory) == 0)
            s_caught->append(text);
        else
            s_previous(type, context, text);
    }
    static inline QStringList *s_caught = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

TEST(ProjectDocument, DataChangesMarkItModifiedAndResetOpenSaveClearIt)
{
    const struct
    {
        ProjectChange::Kind kind;
        bool modified;
    } cases[] = {
        { ProjectChange::ElementCreated, true },    { ProjectChange::ElementRenamed, true },
        { ProjectChange::ElementsDeleted, true },   { ProjectChange::ElementMoved, true },
        { ProjectChange::PlacementsChanged, true }, { ProjectChange::SettingsChanged, true },
        { ProjectChange::MediaChanged, true },      { ProjectChange::ScriptChanged, true },
        { ProjectChange::TextsChanged, true },      { ProjectChange::ProjectReset, false },
        { ProjectChange::ProjectOpened, false },    { ProjectChange::ProjectSaved, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        ProjectDocument doc;
        EXPECT_FALSE(doc.isModified());
        // From either state, so a clearing kind really clears.
        for (bool before : { false, true }) {
            doc.notify(before ? ProjectChange::SettingsChanged : ProjectChange::ProjectSaved);
            Recorder r(doc);
            // ProjectChange::of pairs the kind with a name, which the notice must carry unchanged.
            doc.notify(ProjectChange::of(c.kind, "x"));
            EXPECT_EQ(doc.isModified(), c.modified);
            ASSERT_EQ(r.changes.size(), 1u);
            EXPECT_EQ(r.changes[0].kind, c.kind);
            EXPECT_EQ(r.changes[0].name, "x");
            // Listeners already see the flag the change leaves.
            EXPECT_EQ(r.modifiedWhenTold[0], c.modified);
        }
    }
}

TEST(ProjectDocument, LifeCycleResetAndSettingsTellWhatChanged)
{
    setUiLanguage("EN");
    ProjectDocument doc;
    // Resetting before the Recorder attaches starts from an unmodified project, so every recorded
    // notice comes from the steps below.
    resetProject(doc);
    RecordingMessages messages;
    ElementLifecycle life(doc, messages);
    Recorder r(doc);

    TreeNode *room = life.createElement(ElementKind::Room, nullptr);
    ASSERT_NE(room, nullptr);
    life.renameNode(room, "Hall");
    EXPECT_TRUE(doc.isModified());
    // The test looks for a Room ElementRenamed notice named Hall anywhere among the recorded
    // notices, not at a fixed position.
    const bool renamed = std::any_of(r.changes.begin(), r.changes.end(), [](const auto &c) {
        return c.kind == ProjectChange::ElementRenamed && c.element == ElementKind::Room
            && c.name == "Hall";
    });
    EXPECT_TRUE(renamed);

    doc.session().camPos = { 40, 40 };
    // applyResolutionLevel sets the camera back to (0, 0) and is told as a SettingsChanged notice.
    applyResolutionLevel(doc);
    EXPECT_EQ(r.changes.back().kind, ProjectChange::SettingsChanged);
    EXPECT_EQ(doc.session().camPos, (TPoint { 0, 0 }));

    // A second reset drops the room just made, tells ProjectReset and clears the modified flag.
    resetProject(doc);
    EXPECT_EQ(r.changes.back().kind, ProjectChange::ProjectReset);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.project().rooms.count(), 0);
}

// The edit step tells after the change and only when the change did
// something; an editor option is told without touching the modified flag.
TEST(ProjectDocument, TheEditStepTellsAfterAChangeAndOnlyThen)
{
    ProjectDocument doc;
    QString nameAtNotice;
    QList<ProjectChange::Kind> told;
    // The listener reads the project name, which shows whether the notice comes after the change
    // or before it.
    QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &change) {
        told << change.kind;
        nameAtNotice = doc.project().gameSettings.projectName;
    });

    // A change that returns false tells nothing, leaves the project unmodified and makes edit
    // return false.
    EXPECT_FALSE(doc.edit(ProjectChange::SettingsChanged, [](Project &) { return false; }));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(doc.isModified());

    // A change with no return value counts as having changed something, so it is told and edit
    // returns true.
    EXPECT_TRUE(doc.edit(ProjectChange::SettingsChanged,
                         [](Project &p) { p.gameSettings.projectName = "Tower"; }));
    EXPECT_EQ(told, QList { ProjectChange::SettingsChanged });
    EXPECT_EQ(nameAtNotice, "Tower");
    EXPECT_TRUE(doc.isModified());

    EXPECT_TRUE(doc.edit(ProjectChange::EditorOptionsChanged, [](Project &p) {
        p.silentDelete = true;
        return true;
    }));
    EXPECT_TRUE(doc.isModified()) << "an option leaves a modified project modified";
    doc.notify(ProjectChange::ProjectSaved);
    doc.edit(ProjectChange::EditorOptionsChanged, [](Project &p) { p.silentDelete = false; });
    EXPECT_FALSE(doc.isModified()) << "and a saved one saved";
    // Four notices: the settings edit, both option edits and the save.
    EXPECT_EQ(told.size(), 4);
}

// An edit inside another edit's change would tell its notice first, while
// the project is half changed and not yet modified: the step refuses it,
// says so, and the change around it goes on and is told once.
TEST(ProjectDocument, AnEditInsideAnotherEditsChangeIsRefusedAndTheOuterOneStands)
{
    const struct
    {
        const char *name;
        // Tries to tell something from inside the outer change.
        std::function<void(ProjectDocument &)> inside;
        QString report;
    } cases[] = {
        { "an edit",
          [](ProjectDocument &doc) {
              const bool ran = doc.edit(ProjectChange::ViewStateChanged,
                                        [](Project &p) { p.recentScripts[2].key = "room;Hall"; });
              EXPECT_FALSE(ran);
          },
          "Refused an edit told as ViewStateChanged inside the change of an edit told as "
          "PlacementsChanged: an edit never runs inside another edit's change." },
        { "a notice", [](ProjectDocument &doc) { doc.notify(ProjectChange::ScriptChanged, "x"); },
          "Refused a notice told as ScriptChanged inside the change of an edit told as "
          "PlacementsChanged: an edit never runs inside another edit's change." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectDocument doc;
        Recorder r(doc);
        RefusalCatcher catcher;
        // The outer change sets projectName before the nested attempt and startScript after it, so
        // both values prove the outer change ran on past the refusal.
        const bool told =
            doc.edit(ProjectChange::of(ProjectChange::PlacementsChanged, "Hall"), [&](Project &p) {
                p.gameSettings.projectName = "Tower";
                c.inside(doc);
                p.gameSettings.startScript = "Intro";
            });
        EXPECT_TRUE(told);
        EXPECT_EQ(doc.project().gameSettings.projectName, "Tower");
        EXPECT_EQ(doc.project().gameSettings.startScript, "Intro");
        EXPECT_TRUE(doc.project().recentScripts[2].key.isEmpty()) << "the refused change ran";
        ASSERT_EQ(r.changes.size(), 1u);
        EXPECT_EQ(r.changes[0].kind, ProjectChange::PlacementsChanged);
        EXPECT_EQ(r.changes[0].name, "Hall");
        // There is one notice only, and the document was already modified when it went out.
        EXPECT_EQ(r.modifiedWhenTold, std::vector<bool> { true });
        EXPECT_EQ(catcher.caught, QStringList { c.report });

        // A listener's edit once it is told runs, after the notice that
        // caused it, and nothing of the refusal lingers.
        QObject::connect(&doc, &ProjectDocument::changed, &doc, [&](const ProjectChange &change) {
            if (change.kind == ProjectChange::ScriptChanged)
                doc.edit(ProjectChange::ViewStateChanged,
                         [](Project &p) { p.recentScripts[1].key = "room;Yard"; });
        });
        // Saving first clears the flag, which is where the false among the expected flags comes
        // from.
        doc.notify(ProjectChange::ProjectSaved);
        EXPECT_TRUE(doc.edit(ProjectChange::of(ProjectChange::ScriptChanged, "room;Yard"),
                             [](Project &p) { p.gameSettings.mainScript = "Main"; }));
        std::vector<ProjectChange::Kind> kinds;
        for (const ProjectChange &change : r.changes)
            kinds.push_back(change.kind);
        // The listener's ViewStateChanged edit is told after the ScriptChanged notice that
        // triggered it, and catcher.caught still holds only the earlier refusal.
        EXPECT_EQ(kinds,
                  (std::vector { ProjectChange::PlacementsChanged, ProjectChange::ProjectSaved,
                                 ProjectChange::ScriptChanged, ProjectChange::ViewStateChanged }));
        EXPECT_EQ(r.modifiedWhenTold, (std::vector { true, false, true, true }));
        EXPECT_EQ(doc.project().recentScripts[1].key, "room;Yard");
        EXPECT_EQ(catcher.caught.size(), 1);
    }
}

// A message box runs an event loop, and an edit a timer makes in it would
// meet the running change and be refused: every test program fails a test
// in which a message, question or dialog is shown inside any document's
// change, and nothing else.
TEST(ProjectDocument, WhatIsShownInsideAnyChangeFailsTheTest)
{
    ProjectDocument doc, other;
    RecordingMessages messages;
    QList<bool> changing; // doc, other, any, at each message
    // Each message shown appends three flags: doc changing, other changing, and any document
    // changing.
    messages.beforeShowing = [&] {
        changing << doc.isChanging() << other.isChanging() << ProjectDocument::anyChanging();
    };
    const auto errorInside = [&](ProjectDocument &document) {
        document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
            p.gameSettings.projectName = "Tower";
            messages.error("Pool full");
        });
    };
    const auto dialogInside = [&](ProjectDocument &document) {
        document.edit(ProjectChange::SettingsChanged,
                      [&](Project &) { messages.openFileName("Import", "/w", "*.rom"); });
    };
    // EXPECT_NONFATAL_FAILURE passes only if the call records a nonfatal failure with this text,
    // so the expected failure does not fail this test.
    EXPECT_NONFATAL_FAILURE(errorInside(other), "Shown while an edit's change runs: Pool full");
    EXPECT_NONFATAL_FAILURE(dialogInside(doc), "Shown while an edit's change runs: Import");
    messages.confirm("Save?");
    // Read in threes: the error inside other gives false, true, true; the dialog inside doc gives
    // true, false, true; and the confirm outside any change gives false, false, false.
    EXPECT_EQ(changing, (QList { false, true, true, true, false, true, false, false, false }));
    // The error and the confirm are both shown and the dialog is recorded, and the edit that
    // showed the error still finished, leaving other renamed and modified.
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.dialogs.size(), 1);
    EXPECT_EQ(other.project().gameSettings.projectName, "Tower");
    EXPECT_TRUE(other.isModified());
}
