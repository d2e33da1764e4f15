#pragma once

#include "editors/core/frames/smallpanels.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace bramblet {

// The small borderless box that edits one frame's script line. It writes to
// the frame it was opened for; every way out stores the text as typed and
// gives the main window back.
class ScriptLineDialog : public QDialog
{
    Q_OBJECT
public:
    ScriptLineDialog(const ScriptLineTarget &target, QWidget *parent = nullptr);

    // Opens the dialog for `target` with `mainWindow` disabled meanwhile.
    static void run(QWidget *mainWindow, const ScriptLineTarget &target);

    QLineEdit *edit() const { return m_edit; }
    QString titleText() const;

    void done(int result) override;

private:
    ScriptLineTarget m_target;
    QLabel *m_title;
    QLineEdit *m_edit;
    bool m_stored = false;
};

} // namespace bramblet
