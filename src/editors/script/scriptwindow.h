#pragma once

#include "model/script/scriptsession.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace bramblet {

class ProjectDocument;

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
    ScriptWindow(ProjectDocument &document, QString &handover, QWidget *parent = nullptr);
    ~ScriptWindow() override;

    ScriptSession &session() { return m_session; }
    ScriptEdit *editor() const { return m_edit; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *bracketButton() const { return m_brackets; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *recentButton() const { return m_recent; }
    // The recent menu as it stands after the last opening.
    QMenu *recentMenu() const { return m_recentMenu; }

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

    std::unique_ptr<ScriptSession> m_ownedSession;
    ScriptSession &m_session;
    ScriptEdit *m_edit = nullptr;
    ScriptLexer *m_lexer = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_brackets = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_recent = nullptr;
    QMenu *m_recentMenu = nullptr;
    QTimer m_pollTimer;
    bool m_showing = false;
};

} // namespace bramblet
