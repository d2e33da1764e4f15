/*
 * Builds the hint panel as a bold label over two side-by-side list boxes and fills them from a
 * `Suggestions` value. `showHelp` replaces the hint and both lists and enables or disables both
 * boxes together, while `clearSuggestions` and `clearHelp` empty them again. A click on an entry
 * is passed on as `suggestionClicked` with the entry's text.
 */
#include "editors/script/scripthintpanel.h"

#include "model/script/scriptcontext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace bramblet {

ScriptHintPanel::ScriptHintPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hintpanel"));
    m_hintLine = new QLabel(this);
    m_hintLine->setObjectName(QStringLiteral("lb_help"));
    QFont bold = m_hintLine->font();
    bold.setBold(true);
    m_hintLine->setFont(bold);
    m_box1 = new QListWidget(this);
    m_box1->setObjectName(QStringLiteral("lb_help1"));
    m_box2 = new QListWidget(this);
    m_box2->setObjectName(QStringLiteral("lb_help2"));
    for (QListWidget *box : { m_box1, m_box2 }) {
        // Four text rows tall plus 8 pixels; a font 15 pixels high gives 68.
        box->setFixedHeight(box->fontMetrics().height() * 4 + 8);
        // The boxes start disabled; only `showHelp` can enable them.
        box->setEnabled(false);
        // With no focus policy, clicking a box does not move keyboard focus out of the script.
        box->setFocusPolicy(Qt::NoFocus);
        connect(box, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            // A click outside any entry may report no item, so nothing is emitted then.
            if (item)
                emit suggestionClicked(item->text());
        });
    }
    auto *boxes = new QHBoxLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(m_box1);
    boxes->addWidget(m_box2);
    auto *hintLayout = new QVBoxLayout(this);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->addWidget(m_hintLine);
    hintLayout->addLayout(boxes);
}

void ScriptHintPanel::showHelp(const QString &hint, const Suggestions &suggestions)
{
    m_hintLine->setText(hint);
    // Both lists are emptied before adding, otherwise entries from the previous caret position
    // would stay.
    m_box1->clear();
    m_box2->clear();
    m_box1->addItems(suggestions.first);
    m_box2->addItems(suggestions.second);
    m_box1->setEnabled(suggestions.enabled);
    m_box2->setEnabled(suggestions.enabled);
}

void ScriptHintPanel::clearSuggestions()
{
    m_box1->clear();
    m_box2->clear();
    m_box1->setEnabled(false);
    m_box2->setEnabled(false);
}

void ScriptHintPanel::clearHelp()
{
    m_hintLine->clear();
    clearSuggestions();
}

void ScriptHintPanel::setBoxWidth(int width)
{
    m_box1->setMaximumWidth(width);
    m_box2->setMaximumWidth(width);
}

} // namespace bramblet
