/*
 * Converts model colours to and from QColor and implements three small widgets for the game setup
 * window: a radio-button group addressed by index, a colour swatch that asks a picker for a new
 * colour when clicked, and a label that emits a click signal. Every swatch shares one picker
 * function, which is the Qt colour dialog until setPicker replaces it.
 */
#include "editors/settings/setupcontrols.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bramblet {

QColor toQColor(TColor colour)
{
    // Red is the low byte and blue the third, so 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33; the top byte is ignored.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TColor fromQColor(const QColor &colour)
{
    // The QColor's alpha is dropped, so a round trip keeps only the three colour bytes.
    return TColor(colour.red()) | TColor(colour.green()) << 8 | TColor(colour.blue()) << 16;
}

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent)
    , m_group(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        // Button ids equal item positions, so index() and setIndex use the same numbering as
        // `items`.
        m_group->addButton(b, i);
        layout->addWidget(b);
    }
    // A non-empty group always starts with its first item checked; an empty one reports -1 from
    // index().
    if (!items.isEmpty())
        m_group->button(0)->setChecked(true);
    // idClicked is not emitted by setChecked, which is why setIndex and the constructor's default
    // choice stay silent.
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::indexChanged);
}

int RadioGroup::index() const
{
    return m_group->checkedId();
}

void RadioGroup::setIndex(int i)
{
    // An index with no button leaves the current choice unchanged.
    if (QAbstractButton *b = m_group->button(i))
        b->setChecked(true);
}

int RadioGroup::count() const
{
    return int(m_group->buttons().size());
}

namespace {
ColorSwatch::Picker &picker()
{
    // A function-local static, built on first use; setPicker assigns into this same object, so a
    // replacement applies to every swatch.
    static ColorSwatch::Picker p = [](const QColor &current,
                                      QWidget *parent) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, parent);
        // A cancelled dialog gives an invalid colour, reported as no choice.
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    return p;
}
} // namespace

ColorSwatch::ColorSwatch(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFixedSize(40, 20);
    setCursor(Qt::PointingHandCursor);
    setColour(0xFFFFFF);
}

void ColorSwatch::setColour(TColor colour)
{
    m_colour = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    setPalette(pal);
}

void ColorSwatch::setPicker(Picker p)
{
    picker() = std::move(p);
}

void ColorSwatch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    std::optional<TColor> chosen;
    // On no choice the colour stays as it was and pressed carries an empty optional.
    if (const auto c = picker()(toQColor(m_colour), this)) {
        setColour(fromQColor(*c));
        chosen = m_colour;
    }
    emit pressed(chosen);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

} // namespace bramblet
