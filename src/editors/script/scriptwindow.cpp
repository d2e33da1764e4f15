#include "editors/script/scriptwindow.h"
#include "model/document/projectdocument.h"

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

ScriptWindow::ScriptWindow(ProjectDocument &document, QString &handover, QWidget *parent)
    : ScriptWindow(*new ScriptSession(document, handover), parent)
{
    m_ownedSession.reset(&m_session);
}

ScriptWindow::ScriptWindow(ScriptSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("scriptwin"));
    m_edit = new ScriptEdit(this);
    m_edit->setObjectName(QStringLiteral("script"));
    m_lexer = new ScriptLexer(m_edit);
    m_edit->setLexer(m_lexer);

    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("bn_add"));
    m_add->setText(uiText(192));
    // The two hints are as the buttons have always had them: the add
    // button names brackets and the bracket button names commands.
    m_add->setToolTip(uiText(198));
    m_brackets = new QToolButton(this);
    m_brackets->setObjectName(QStringLiteral("bn_brackets"));
    m_brackets->setText(QStringLiteral("{ }"));
    m_brackets->setToolTip(uiText(199));
    m_undo = new QToolButton(this);
    m_undo->setObjectName(QStringLiteral("bn_undo"));
    m_undo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_recent = new QToolButton(this);
    m_recent->setObjectName(QStringLiteral("bn_recent"));
    m_recent->setText(QStringLiteral("V"));
    m_recentMenu = new QMenu(this);
    m_recentMenu->setObjectName(QStringLiteral("recentpopup"));
    for (int i = 1; i <= kRecentScripts; ++i) {
        QAction *a = m_recentMenu->addAction(QString());
        a->setObjectName(QStringLiteral("recent%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { m_session.chooseRecent(i); });
    }

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(m_add);
    tools->addWidget(m_brackets);
    tools->addWidget(m_undo);
    tools->addStretch(1);
    tools->addWidget(m_recent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addWidget(m_edit, 1);

    connect(m_edit, &QsciScintilla::textChanged, this, &ScriptWindow::editorTextChanged);
    connect(m_edit, &ScriptEdit::mouseMoved, this, [this] { emit statusHint(uiText(191)); });
    connect(m_undo, &QToolButton::clicked, m_edit, &QsciScintilla::undo);
    connect(m_recent, &QToolButton::clicked, this,
            [this] { prepareRecentMenu()->popup(QCursor::pos()); });

    m_session.setChangedCallback([this] { showSession(); });
    m_session.setTopLineSource([this] { return m_edit->firstVisibleLine(); });
    m_pollTimer.setInterval(250);
    connect(&m_pollTimer, &QTimer::timeout, this, &ScriptWindow::poll);
    m_pollTimer.start();
    showSession();
}

ScriptWindow::~ScriptWindow()
{
    m_session.setChangedCallback({});
    m_session.setTopLineSource({});
}

void ScriptWindow::showSession()
{
    m_showing = true;
    const bool loaded = m_session.hasScript();
    if (m_edit->text() != m_session.text())
        m_edit->setText(m_session.text());
    m_edit->setEnabled(loaded);
    m_add->setEnabled(loaded);
    m_brackets->setEnabled(loaded);
    m_undo->setEnabled(m_session.undoEnabled());
    setWindowTitle(m_session.title());
    m_showing = false;
}

void ScriptWindow::poll()
{
    switch (m_session.poll()) {
    case ScriptSession::PollResult::Nothing:
        return;
    case ScriptSession::PollResult::Loaded:
        showSession();
        m_edit->setFirstVisibleLine(m_session.topLine());
        m_edit->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        m_edit->setModified(false);
        if (isVisible() && holdsKeyboard())
            m_edit->setFocus();
        break;
    case ScriptSession::PollResult::Released:
        showSession();
        m_edit->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        m_edit->setModified(false);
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
    if (m_showing)
        return;
    m_session.editorChanged(m_edit->text());
    m_undo->setEnabled(m_session.undoEnabled());
}

QMenu *ScriptWindow::prepareRecentMenu()
{
    m_session.dropStaleRecent();
    const QList<QAction *> actions = m_recentMenu->actions();
    for (int i = 1; i <= kRecentScripts && i <= actions.size(); ++i) {
        const QString &caption = m_session.recent(i).caption;
        actions[i - 1]->setText(caption);
        actions[i - 1]->setVisible(!caption.isEmpty());
    }
    return m_recentMenu;
}

void ScriptWindow::closeScript()
{
    m_session.close();
    showSession();
}

void ScriptWindow::closeEvent(QCloseEvent *event)
{
    closeScript();
    emit closed();
    QWidget::closeEvent(event);
}

} // namespace bramblet
