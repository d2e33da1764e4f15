#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace bramblet {

// Every message box, question and file dialog of the editor goes through
// this interface: the windows answer with Qt dialogs, tests with a recorder
// that plays back scripted answers, so every text shown is checkable.
class Messages
{
public:
    enum class Icon { Error, Information, Warning, Question };
    enum class Answer { Yes, No, Cancel, Ok, YesToAll };

    virtual ~Messages() = default;

    // A message with an OK button.
    virtual void message(const QString &text, const QString &caption, Icon icon) = 0;
    // A question; `withCancel` adds a Cancel button to Yes/No.
    virtual Answer question(const QString &text, const QString &caption, bool withCancel) = 0;
    // A question with Yes, No, Cancel and "Yes to all", for a run of
    // changes. Without a box of its own it asks Yes/No/Cancel.
    virtual Answer questionWithAll(const QString &text, const QString &caption)
    {
        return question(text, caption, true);
    }
    // File dialogs return "" when cancelled.
    virtual QString openFileName(const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    virtual QStringList openFileNames(const QString &caption, const QString &folder,
                                      const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &folder,
                                 const QString &filter, const QString &suggested) = 0;
    virtual QString folderName(const QString &caption, const QString &folder) = 0;

    // The common boxes, captioned from the UI text table.
    void error(const QString &text); // "Error"
    void information(const QString &text); // "Information"
    Answer confirm(const QString &text, bool withCancel = false); // "Confirmation"
};

// What an edit's change has to say, held until the edit has ended. A
// message box runs an event loop, and an edit a timer makes in it (the
// script window storing the author's text back) would run inside the
// change and be refused; so a change only holds its messages, and the
// command shows them once its edit has returned. A change never asks: what
// it needs to know is asked before the edit starts.
class HeldMessages
{
public:
    void message(const QString &text, const QString &caption, Messages::Icon icon);
    void error(const QString &text);
    void information(const QString &text);

    // Shows what was held through `messages`, in the order it was held,
    // and forgets it.
    void showTo(Messages &messages);

private:
    QList<std::function<void(Messages &)>> m_held;
};

// A recorder for tests and headless tools: remembers every message and
// answers questions and dialogs from queues (Yes / "" when a queue is empty).
class RecordingMessages : public Messages
{
public:
    struct Shown
    {
        QString text, caption;
        Icon icon;
    };
    QList<Shown> shown;
    QList<Answer> answers;
    QStringList fileAnswers;
    // Every file or folder dialog asked for, in order.
    struct Dialog
    {
        QString caption, folder, filter;
        QString suggested; // the file name a save dialog offers
    };
    QList<Dialog> dialogs;
    // Runs before this recorder records a message, question or dialog: a
    // test looks there at the state in which it is shown.
    std::function<void()> beforeShowing;
    // Runs before any recorder records one; the test programs check there
    // that nothing is shown while an edit's change runs.
    static inline void (*checkBeforeShowing)(const QString &text) = nullptr;

    void message(const QString &text, const QString &caption, Icon icon) override;
    Answer question(const QString &text, const QString &caption, bool withCancel) override;
    Answer questionWithAll(const QString &text, const QString &caption) override
    {
        return question(text, caption, true);
    }
    QString openFileName(const QString &, const QString &, const QString &) override;
    QStringList openFileNames(const QString &, const QString &, const QString &) override;
    QString saveFileName(const QString &, const QString &, const QString &,
                         const QString &) override;
    QString folderName(const QString &, const QString &) override;

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }

private:
    // `text` is the message's or question's text, a dialog's caption.
    void aboutToShow(const QString &text) const;
};

} // namespace bramblet
