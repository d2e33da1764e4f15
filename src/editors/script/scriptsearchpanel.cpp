/*
 * Lays out the search row in one line: the search field, the down and up arrows, the replace field
 * and the Replace button. It turns their clicks into the panel's three signals. The panel does no
 * searching of its own: `searchText` and `replaceText` read the two fields at the moment they are
 * called.
 */
#include "editors/script/scriptsearchpanel.h"

#include "model/texts/uitext.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace bramblet {

ScriptSearchPanel::ScriptSearchPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Searchpanel"));
    m_searchText = new QLineEdit(this);
    m_searchText->setObjectName(QStringLiteral("searchtext"));
    // The placeholder and the tooltip share one text, so the field stays labelled once something
    // has been typed in it.
    m_searchText->setPlaceholderText(uiText(UiText::Searchtext));
    m_searchText->setToolTip(uiText(UiText::Searchtext));
    m_replaceText = new QLineEdit(this);
    m_replaceText->setObjectName(QStringLiteral("replacetext"));
    m_replaceText->setPlaceholderText(uiText(UiText::ReplaceWith));
    m_replaceText->setToolTip(uiText(UiText::ReplaceWith));
    auto *down = new QToolButton(this);
    down->setObjectName(QStringLiteral("bn_searchdown"));
    down->setArrowType(Qt::DownArrow);
    auto *up = new QToolButton(this);
    up->setObjectName(QStringLiteral("bn_searchup"));
    up->setArrowType(Qt::UpArrow);
    auto *replace = new QToolButton(this);
    replace->setObjectName(QStringLiteral("bn_replace"));
    replace->setText(uiText(UiText::Replace));
    auto *searchRow = new QHBoxLayout(this);
    searchRow->setContentsMargins(0, 0, 0, 0);
    // The two fields take stretch 1 and split the spare width equally, while the buttons keep
    // their natural size.
    searchRow->addWidget(m_searchText, 1);
    searchRow->addWidget(down);
    searchRow->addWidget(up);
    searchRow->addWidget(m_replaceText, 1);
    searchRow->addWidget(replace);

    connect(down, &QToolButton::clicked, this, &ScriptSearchPanel::searchDownClicked);
    connect(up, &QToolButton::clicked, this, &ScriptSearchPanel::searchUpClicked);
    // Return in the search field searches down like the arrow; Return in the replace field is not
    // connected.
    connect(m_searchText, &QLineEdit::returnPressed, this, &ScriptSearchPanel::searchDownClicked);
    connect(replace, &QToolButton::clicked, this, &ScriptSearchPanel::replaceClicked);
}

QString ScriptSearchPanel::searchText() const
{
    return m_searchText->text();
}

QString ScriptSearchPanel::replaceText() const
{
    return m_replaceText->text();
}

} // namespace bramblet
