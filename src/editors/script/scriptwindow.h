#pragma once

#include "model/script/scriptsession.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace bramblet {

class ScriptLexer;

// The script text control: never holds a TAB (the key is swallowed and a
// paste turns each TAB into a blank), reports mouse movement for the status
// bar hint.
class ScriptEdit : public QsciScintilla
{
    Q_OBJECT

public:
    explicit ScriptEdit(QWidget *parent = nullptr);

signals:
    void mouseMoved();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
};

// The script editor window: a thin view over a ScriptSession. It polls the
// script hand-over four times a second (also while hidden), shows what the
// session loaded and hands every edit back, so the project always holds
// what is shown. Loading never marks the project modified.
class ScriptWindow : public QWidget
{
    Q_OBJECT

public:
    ScriptWindow(ScriptSession &session, QWidget *parent = nullptr);
    // A window with a session of its own over `project`, polling `handover`.
    ScriptWindow(Project &project, QString &handover, QWidget *parent = nullptr);
    ~ScriptWindow() override;

    ScriptSession &session() { return mSession; }
    ScriptEdit *editor() const { return mEdit; }
    QToolButton *addButton() const { return mAdd; }
    QToolButton *bracketButton() const { return mBrackets; }
    QToolButton *undoButton() const { return mUndo; }
    QToolButton *recentButton() const { return mRecent; }
    // The recent menu as it stands after the last opening.
    QMenu *recentMenu() const { return mRecentMenu; }

    // Stores and lets the script go, as closing the window does.
    void closeScript();

public slots:
    // One poll of the hand-over string.
    void poll();
    // Drops stale entries and fills the recent menu; answers the menu so
    // the button can pop it up.
    QMenu *prepareRecentMenu();

signals:
    // A hint for the main window's status bar.
    void statusHint(const QString &text);
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showSession();
    void editorTextChanged();
    bool holdsKeyboard() const;

    std::unique_ptr<ScriptSession> mOwnedSession;
    ScriptSession &mSession;
    ScriptEdit *mEdit = nullptr;
    ScriptLexer *mLexer = nullptr;
    QToolButton *mAdd = nullptr;
    QToolButton *mBrackets = nullptr;
    QToolButton *mUndo = nullptr;
    QToolButton *mRecent = nullptr;
    QMenu *mRecentMenu = nullptr;
    QTimer mPollTimer;
    bool mShowing = false;
};

} // namespace bramblet
