#include "widgets/qtmessages.h"
#include "widgets/toolwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QStandardPaths>

namespace bramblet {

namespace {

// A box shown in the middle of a long command gets the arrow back while
// it waits for an answer; the hourglass returns with its close.
class ArrowWhileAsking
{
public:
    ArrowWhileAsking()
        : m_busy(QApplication::overrideCursor() != nullptr)
    {
        if (m_busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking()
    {
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking &) = delete;
    ArrowWhileAsking &operator=(const ArrowWhileAsking &) = delete;

private:
    bool m_busy;
};

// A dialog over the window the user works in gives it the keyboard back
// when it closes, so keys do not go to a window behind it.
class BackToWorkWindow
{
public:
    explicit BackToWorkWindow(QWidget *window)
        : m_window(window)
    {
    }
    ~BackToWorkWindow()
    {
        if (m_window && m_window->isVisible() && m_window->isEnabled())
            m_window->activateWindow();
    }
    BackToWorkWindow(const BackToWorkWindow &) = delete;
    BackToWorkWindow &operator=(const BackToWorkWindow &) = delete;

private:
    QPointer<QWidget> m_window;
};

// A short text makes a box narrower than its title, which the frame then
// cuts ("Info...ion"): the box is made wide enough for the title.
void fitTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = titleBarWidth(&box, box.windowTitle());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // Qt reads the patterns from the last parentheses of an entry and
        // shows the whole entry: a name that already shows its patterns
        // ("Bitmaps (*.bmp)") would show them twice. Those parentheses give
        // way to the real patterns, which may be more than the name lists.
        QString name = parts[i].trimmed();
        const qsizetype open = name.lastIndexOf(QLatin1String(" ("));
        if (open > 0 && name.endsWith(u')') && name.indexOf(u'*', open) > 0)
            name.truncate(open);
        out << name + QStringLiteral(" (") + patterns + u')';
    }
    return out.join(QStringLiteral(";;"));
}

QString qtInitialFilter(const QString &filter)
{
    const QStringList shown = qtFileFilter(filter).split(QStringLiteral(";;"));
    const QStringList parts = filter.split(u'|');
    QList<QStringList> patterns;
    for (int i = 1; i < parts.size(); i += 2)
        patterns << parts[i].split(u';', Qt::SkipEmptyParts);
    // Starting on the first type hides every file of the other types, and
    // a new user takes the empty folder for the truth.
    for (qsizetype i = 0; i < patterns.size() && i < shown.size(); ++i) {
        bool coversAll = patterns.size() > 1;
        for (const QStringList &other : patterns) {
            for (const QString &p : other)
                coversAll = coversAll && patterns[i].contains(p);
        }
        if (coversAll)
            return shown[i];
    }
    return shown.value(0);
}

QString dialogStartFolder(const QString &asked, const QString &lastUsed, const QString &documents)
{
    for (const QString &folder : { asked, lastUsed }) {
        if (!folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir())
            return folder;
    }
    return documents;
}

QString QtMessages::startFolder(const QString &asked) const
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return dialogStartFolder(asked, m_lastFolder, documents);
}

void QtMessages::remember(const QString &chosenFile)
{
    if (!chosenFile.isEmpty())
        m_lastFolder = QFileInfo(chosenFile).absolutePath();
}

QWidget *QtMessages::boxParent() const
{
    // A box or file dialog belongs to the window the user works in: closing
    // it gives that window the keyboard back. The main window is disabled while a tool
    // window is open, and a disabled window takes no keys.
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible() && active->isEnabled())
        return active;
    return m_parent;
}

void QtMessages::message(const QString &text, const QString &caption, Icon icon)
{
    QMessageBox::Icon i = QMessageBox::Information;
    switch (icon) {
    case Icon::Error:
        i = QMessageBox::Critical;
        break;
    case Icon::Warning:
        i = QMessageBox::Warning;
        break;
    case Icon::Question:
        i = QMessageBox::Question;
        break;
    case Icon::Information:
        break;
    }
    QWidget *owner = boxParent();
    QMessageBox box(i, caption, text, QMessageBox::Ok, owner);
    fitTitle(box);
    ArrowWhileAsking arrow;
    BackToWorkWindow back(owner);
    box.exec();
}

Messages::Answer QtMessages::question(const QString &text, const QString &caption, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QWidget *owner = boxParent();
    QMessageBox box(QMessageBox::Question, caption, text, buttons, owner);
    fitTitle(box);
    ArrowWhileAsking arrow;
    BackToWorkWindow back(owner);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return withCancel ? Answer::Cancel : Answer::No;
    }
}

Messages::Answer QtMessages::questionWithAll(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                        | QMessageBox::YesToAll,
                    boxParent());
    fitTitle(box);
    BackToWorkWindow back(box.parentWidget());
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::YesToAll:
        return Answer::YesToAll;
    default:
        return Answer::Cancel;
    }
}

QString QtMessages::openFileName(const QString &caption, const QString &folder,
                                 const QString &filter)
{
    QString initial = qtInitialFilter(filter);
    QWidget *owner = boxParent();
    BackToWorkWindow back(owner);
    const QString file = QFileDialog::getOpenFileName(owner, caption, startFolder(folder),
                                                      qtFileFilter(filter), &initial);
    remember(file);
    return file;
}

QStringList QtMessages::openFileNames(const QString &caption, const QString &folder,
                                      const QString &filter)
{
    QString initial = qtInitialFilter(filter);
    QWidget *owner = boxParent();
    BackToWorkWindow back(owner);
    const QStringList files = QFileDialog::getOpenFileNames(owner, caption, startFolder(folder),
                                                            qtFileFilter(filter), &initial);
    if (!files.isEmpty())
        remember(files.first());
    return files;
}

QString QtMessages::saveFileName(const QString &caption, const QString &folder,
                                 const QString &filter, const QString &suggested)
{
    QString start = startFolder(folder);
    if (!suggested.isEmpty())
        start = QDir(start).filePath(suggested);
    QWidget *owner = boxParent();
    BackToWorkWindow back(owner);
    const QString file = QFileDialog::getSaveFileName(owner, caption, start, qtFileFilter(filter));
    remember(file);
    return file;
}

QString QtMessages::folderName(const QString &caption, const QString &folder)
{
    QWidget *owner = boxParent();
    BackToWorkWindow back(owner);
    const QString chosen = QFileDialog::getExistingDirectory(owner, caption, startFolder(folder));
    if (!chosen.isEmpty())
        m_lastFolder = chosen;
    return chosen;
}

} // namespace bramblet
