#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;

namespace bramblet {

struct Suggestions;

// The hint panel below the script: a bold line that names the parameter the
// caret stands in, and two boxes of numbered keyword suggestions (1..4 and
// 5..8) that are enabled only where a keyword list applies.
class ScriptHintPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptHintPanel(QWidget *parent = nullptr);

    QLabel *hintLine() const { return m_hintLine; }
    // Box 1 or 2.
    QListWidget *box(int n) const { return n == 1 ? m_box1 : m_box2; }

    // Shows `hint` and the suggestions.
    void showHelp(const QString &hint, const Suggestions &suggestions);
    // Empties and disables the boxes; the hint line stays.
    void clearSuggestions();
    // Empties the hint line and the boxes.
    void clearHelp();
    // The boxes share the width the window gives them.
    void setBoxWidth(int width);

signals:
    // A suggestion "N: word" was clicked.
    void suggestionClicked(const QString &entry);

private:
    QLabel *m_hintLine = nullptr;
    QListWidget *m_box1 = nullptr;
    QListWidget *m_box2 = nullptr;
};

} // namespace bramblet
