#include "editors/script/scriptwindow.h"

#include "model/texts/uitext.h"
#include "editors/script/scriptlexer.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStyle>
#include <QVBoxLayout>

namespace bramblet {

ScriptEdit::ScriptEdit(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(EolUnix);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void ScriptEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

void ScriptEdit::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved();
    QsciScintilla::mouseMoveEvent(event);
}

QByteArray ScriptEdit::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    QByteArray text = QsciScintilla::fromMimeData(source, rectangular);
    text.replace('\t', ' ');
    return text;
}

ScriptWindow::ScriptWindow(Project &project, QString &handover, QWidget *parent)
    : ScriptWindow(*new ScriptSession(project, handover), parent)
{
    mOwnedSession.reset(&mSession);
}

ScriptWindow::ScriptWindow(ScriptSession &session, QWidget *parent)
    : QWidget(parent)
    , mSession(session)
{
    setObjectName(QStringLiteral("scriptwin"));
    mEdit = new ScriptEdit(this);
    mEdit->setObjectName(QStringLiteral("skript"));
    mLexer = new ScriptLexer(mEdit);
    mEdit->setLexer(mLexer);

    mAdd = new QToolButton(this);
    mAdd->setObjectName(QStringLiteral("bn_add"));
    mAdd->setText(uiText(192));
    // The two hints are as the buttons have always had them: the add
    // button names brackets and the bracket button names commands.
    mAdd->setToolTip(uiText(198));
    mBrackets = new QToolButton(this);
    mBrackets->setObjectName(QStringLiteral("bn_klammern"));
    mBrackets->setText(QStringLiteral("{ }"));
    mBrackets->setToolTip(uiText(199));
    mUndo = new QToolButton(this);
    mUndo->setObjectName(QStringLiteral("bn_undo"));
    mUndo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    mRecent = new QToolButton(this);
    mRecent->setObjectName(QStringLiteral("bn_recent"));
    mRecent->setText(QStringLiteral("V"));
    mRecentMenu = new QMenu(this);
    mRecentMenu->setObjectName(QStringLiteral("recentpopup"));
    for (int i = 1; i <= kRecentScripts; ++i) {
        QAction *a = mRecentMenu->addAction(QString());
        a->setObjectName(QStringLiteral("recent%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mSession.chooseRecent(i); });
    }

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(mAdd);
    tools->addWidget(mBrackets);
    tools->addWidget(mUndo);
    tools->addStretch(1);
    tools->addWidget(mRecent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addWidget(mEdit, 1);

    connect(mEdit, &QsciScintilla::textChanged, this, &ScriptWindow::editorTextChanged);
    connect(mEdit, &ScriptEdit::mouseMoved, this, [this] { emit statusHint(uiText(191)); });
    connect(mUndo, &QToolButton::clicked, mEdit, &QsciScintilla::undo);
    connect(mRecent, &QToolButton::clicked, this,
            [this] { prepareRecentMenu()->popup(QCursor::pos()); });

    mSession.setChangedCallback([this] { showSession(); });
    mSession.setTopLineSource([this] { return mEdit->firstVisibleLine(); });
    mPollTimer.setInterval(250);
    connect(&mPollTimer, &QTimer::timeout, this, &ScriptWindow::poll);
    mPollTimer.start();
    showSession();
}

ScriptWindow::~ScriptWindow()
{
    mSession.setChangedCallback({});
    mSession.setTopLineSource({});
}

void ScriptWindow::showSession()
{
    mShowing = true;
    const bool loaded = mSession.hasScript();
    if (mEdit->text() != mSession.text())
        mEdit->setText(mSession.text());
    mEdit->setEnabled(loaded);
    mAdd->setEnabled(loaded);
    mBrackets->setEnabled(loaded);
    mUndo->setEnabled(mSession.undoEnabled());
    setWindowTitle(mSession.title());
    mShowing = false;
}

void ScriptWindow::poll()
{
    switch (mSession.poll()) {
    case ScriptSession::PollResult::Nothing:
        return;
    case ScriptSession::PollResult::Loaded:
        showSession();
        mEdit->setFirstVisibleLine(mSession.topLine());
        mEdit->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        mEdit->setModified(false);
        if (isVisible() && holdsKeyboard())
            mEdit->setFocus();
        break;
    case ScriptSession::PollResult::Released:
        showSession();
        mEdit->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        mEdit->setModified(false);
        break;
    }
}

bool ScriptWindow::holdsKeyboard() const
{
    // Docked in the main window, this window counts as active only while the
    // keyboard is inside it (or inside its frame). A load asked for from the
    // project tree - a click, or a duplicate whose new name is being typed -
    // must not pull the keys into the script.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !isActiveWindow())
        return false;
    const QWidget *frame = qobject_cast<const QMdiSubWindow *>(parentWidget());
    return focus == this || isAncestorOf(focus)
        || (frame && (focus == frame || frame->isAncestorOf(focus)));
}

void ScriptWindow::editorTextChanged()
{
    if (mShowing)
        return;
    mSession.editorChanged(mEdit->text());
    mUndo->setEnabled(mSession.undoEnabled());
}

QMenu *ScriptWindow::prepareRecentMenu()
{
    mSession.dropStaleRecent();
    const QList<QAction *> actions = mRecentMenu->actions();
    for (int i = 1; i <= kRecentScripts && i <= actions.size(); ++i) {
        const QString &caption = mSession.recent(i).caption;
        actions[i - 1]->setText(caption);
        actions[i - 1]->setVisible(!caption.isEmpty());
    }
    return mRecentMenu;
}

void ScriptWindow::closeScript()
{
    mSession.close();
    showSession();
}

void ScriptWindow::closeEvent(QCloseEvent *event)
{
    closeScript();
    emit closed();
    QWidget::closeEvent(event);
}

} // namespace bramblet
