#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace bramblet {

// The search row above the script, hidden until "Search" is pressed: the
// text to find, the arrows that search down and up, the replacement and the
// button that replaces every occurrence. The window does the searching.
class ScriptSearchPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptSearchPanel(QWidget *parent = nullptr);

    QString searchText() const;
    QString replaceText() const;

signals:
    // The down arrow or Return in the search text.
    void searchDownClicked();
    void searchUpClicked();
    void replaceClicked();

private:
    QLineEdit *m_searchText = nullptr;
    QLineEdit *m_replaceText = nullptr;
};

} // namespace bramblet
