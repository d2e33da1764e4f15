#pragma once

#include "model/data/records.h"

#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <functional>
#include <optional>

class QButtonGroup;

namespace bramblet {

// Colours stay 0x00BBGGRR in the model; these convert at the widget edge.
QColor toQColor(TColor colour);
TColor fromQColor(const QColor &colour);

// A titled group of radio buttons, one chosen by index.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);
    int index() const;
    // Checks item `i` without emitting indexChanged.
    void setIndex(int i);
    int count() const;

signals:
    // Only for a choice the user makes.
    void indexChanged(int index);

private:
    QButtonGroup *m_group;
};

// A colour field: clicking it asks for a new colour.
class ColorSwatch : public QFrame
{
    Q_OBJECT

public:
    using Picker = std::function<std::optional<QColor>(const QColor &current, QWidget *parent)>;

    explicit ColorSwatch(QWidget *parent = nullptr);
    TColor colour() const { return m_colour; }
    // Shows a colour without emitting pressed.
    void setColour(TColor colour);
    // The colour dialog; tests put their own answer in.
    static void setPicker(Picker picker);

signals:
    // Every click, once the colour dialog is closed: the colour chosen, or
    // none.
    void pressed(std::optional<TColor> chosen);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    TColor m_colour = 0;
};

// A label that answers a click, for the setup window's page list.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace bramblet
