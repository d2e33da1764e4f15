/*
 * Builds the font editor window: a list of the project's fonts, a grid of controls for the
 * selected font and a preview label, all driven through a FontEditor that holds the selection and
 * makes every change. A list selection goes to m_editor.select, then loadControls copies the
 * selected font's values into the controls while m_loading is set, so their change signals write
 * nothing back. Each control handler writes through the editor and calls propertyChanged, which
 * relists the font's line and or redraws the preview as that property needs. Add, remove and move
 * go through the editor first, and fillList then rebuilds the list around the editor's new
 * selected row. The list is rebuilt when the window is shown and when the document reports a reset
 * or newly opened project.
 */
#include "fontwindow.h"

#include "editors/core/fonts/fontpreview.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/uitext.h"
#include "platform/fonts/fontresolver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace bramblet {

namespace {

// The preview label redraws when clicked.
class ClickableLabel : public QLabel
{
public:
    // Optional callback: when empty, a press does only what QLabel itself does.
    std::function<void()> clicked;
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // The callback runs before the base handler, so the redraw comes first.
        if (clicked)
            clicked();
        QLabel::mousePressEvent(e);
    }
};

// Builds a combo box owned by parent; adding items to the empty box makes the first item current.
QComboBox *comboOf(QWidget *parent, const QStringList &items, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

} // namespace

// The editor is built from the document before any widget exists, since later handlers call it.
FontWindow::FontWindow(ProjectDocument &document, QWidget *parent)
    : ToolWindow(parent)
    , m_editor(document)
{
    setObjectName(QStringLiteral("fontwin"));
    setWindowTitle(uiText(UiText::Fonts));
    setWindowFlags(Qt::Dialog);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setMinimumWidth(200);
    m_add = new QPushButton(uiText(UiText::Add), this);
    m_add->setObjectName(QStringLiteral("addfont"));
    m_remove = new QPushButton(uiText(UiText::Remove), this);
    m_remove->setObjectName(QStringLiteral("delfont"));
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("btNext"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("btPrev"));
    m_down->setArrowType(Qt::DownArrow);

    m_face = new QComboBox(this);
    m_face->setObjectName(QStringLiteral("fontbox"));
    // Read once per window; the face box lists these, and setFace is given the same list to judge
    // a typed face.
    m_installed = fonts::installedFaces();
    QStringList sizes, spacings;
    // 35 size entries, 6 through 40, so the entry at index 0 shows 6.
    for (int s = 6; s <= 40; ++s)
        sizes << QString::number(s);
    // 11 spacing entries, -5 through 5, so the entry at index 5 shows 0.
    for (int s = -5; s <= 5; ++s)
        spacings << QString::number(s);
    m_size = comboOf(this, sizes, "size");
    m_sizeLabel = new QLabel(uiText(UiText::Size), this);
    m_bold = new QCheckBox(uiText(UiText::Bold), this);
    m_bold->setObjectName(QStringLiteral("bold"));
    m_italic = new QCheckBox(uiText(UiText::Italic), this);
    m_italic->setObjectName(QStringLiteral("kursiv"));
    m_spacing = comboOf(this, spacings, "cb_abstand");
    m_spacing->setToolTip(uiText(UiText::HasNoEffectOnThePreview));
    m_spacingLabel = new QLabel(uiText(UiText::Letterspacing), this);
    m_style = comboOf(this,
                      { uiText(UiText::None), uiText(UiText::ShadowA), uiText(UiText::ShadowB),
                        uiText(UiText::ShadowAB) },
                      "style");
    m_shadow = comboOf(this,
                       { uiText(UiText::None), QStringLiteral("25%"), QStringLiteral("50%"),
                         QStringLiteral("75%") },
                       "schatten");
    m_shadowLabel = new QLabel(uiText(UiText::Shadow), this);
    m_fill = comboOf(this,
                     { QStringLiteral("Normal"), QStringLiteral("Falloff 1"),
                       QStringLiteral("Falloff 2"), QStringLiteral("Scanlines") },
                     "fill");
    m_fillLabel = new QLabel(uiText(UiText::Fill), this);
    m_fading = new QSlider(Qt::Horizontal, this);
    m_fading->setObjectName(QStringLiteral("fadebar"));
    m_fading->setRange(0, 2000);
    m_fadingLabel = new QLabel(uiText(UiText::Fading), this);
    m_fadingSpeed = new QLabel(uiText(UiText::None), this);
    QStringList charsets;
    // Takes the UiText entries from WesternAnsi through Japanese inclusive, in enum order; the
    // count is their distance plus one.
    for (int n = 0; n <= int(UiText::Japanese) - int(UiText::WesternAnsi); ++n)
        charsets << uiText(uiTextAfter(UiText::WesternAnsi, n));
    m_charset = comboOf(this, charsets, "zeichensatz");
    m_charsetLabel = new QLabel(uiText(UiText::Charset), this);
    m_previewLabel = new QLabel(uiText(UiText::Preview), this);
    auto *preview = new ClickableLabel(this);
    preview->setObjectName(QStringLiteral("preview"));
    // Clicking the preview redraws it from the currently selected font.
    preview->clicked = [this] {
        drawPreview();
    };
    m_preview = preview;
    // Sized by fontpreview's constants, the size it draws in.
    m_preview->setFixedSize(fontpreview::kWidth, fontpreview::kHeight);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_remove);
    listButtons->addWidget(m_up);
    listButtons->addWidget(m_down);
    auto *left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    left->addLayout(listButtons);

    // Two-column grid: the face box spans both columns, each other control sits beside its label,
    // and the fading speed text gets its own row under the slider.
    auto *props = new QGridLayout;
    int row = 0;
    props->addWidget(m_face, row++, 0, 1, 2);
    props->addWidget(m_sizeLabel, row, 0);
    props->addWidget(m_size, row++, 1);
    props->addWidget(m_bold, row, 0);
    props->addWidget(m_italic, row++, 1);
    props->addWidget(m_spacingLabel, row, 0);
    props->addWidget(m_spacing, row++, 1);
    m_styleLabel = new QLabel(uiText(UiText::Style), this);
    props->addWidget(m_styleLabel, row, 0);
    props->addWidget(m_style, row++, 1);
    props->addWidget(m_shadowLabel, row, 0);
    props->addWidget(m_shadow, row++, 1);
    props->addWidget(m_fillLabel, row, 0);
    props->addWidget(m_fill, row++, 1);
    props->addWidget(m_fadingLabel, row, 0);
    props->addWidget(m_fading, row++, 1);
    props->addWidget(m_fadingSpeed, row++, 1);
    props->addWidget(m_charsetLabel, row, 0);
    props->addWidget(m_charset, row++, 1);

    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(props);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_previewLabel);
    main->addWidget(m_preview);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    main->addLayout(bottom);

    // What counts is the selection, not the current row: the list makes its
    // first row current when it gets the focus, which chooses nothing.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        // fillList clears and refills the list under m_loading, which would otherwise fire this
        // for every change it makes.
        if (!m_loading)
            listClick();
    });
    connect(m_add, &QPushButton::clicked, this, &FontWindow::addClick);
    connect(m_remove, &QPushButton::clicked, this, &FontWindow::deleteClick);
    connect(m_up, &QToolButton::clicked, this,
            [this] { move(fonttable::Direction::TowardsFirst); });
    connect(m_down, &QToolButton::clicked, this,
            [this] { move(fonttable::Direction::TowardsLast); });
    // OK only closes; every change has already been stored as it was made.
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);

    // Handlers do nothing while the controls are being loaded, and the
    // editor ignores them while no font is selected.
    connect(m_face, &QComboBox::currentTextChanged, this, [this](const QString &face) {
        // setFace answers whether it stored a change; only then is the line relisted and the
        // preview redrawn, since the face shows in the list line.
        if (!m_loading && m_editor.setFace(face, m_installed))
            propertyChanged(true, true);
    });
    // A negative index comes from a box with no current entry, which selects no size.
    connect(m_size, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading || i < 0)
            return;
        // Size shows both in the list line and in the preview, so both are updated.
        m_editor.setSizeItem(i);
        propertyChanged(true, true);
    });
    connect(m_spacing, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading || i < 0)
            return;
        m_editor.setSpacingItem(i);
        // Spacing has no effect on the preview and is not relisted, so nothing is redrawn.
        propertyChanged(false, false);
    });
    connect(m_bold, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_editor.setBold(on);
        // Bold, italic, style, shadow, fill and charset change only the preview, not the list
        // line.
        propertyChanged(true, false);
    });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_editor.setItalic(on);
        propertyChanged(true, false);
    });
    connect(m_style, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading || i < 0)
            return;
        m_editor.setStyle(i);
        propertyChanged(true, false);
    });
    connect(m_shadow, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading || i < 0)
            return;
        m_editor.setShadow(i);
        propertyChanged(true, false);
    });
    connect(m_fill, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading || i < 0)
            return;
        m_editor.setFill(i);
        propertyChanged(true, false);
    });
    connect(m_fading, &QSlider::valueChanged, this, [this](int v) {
        // The speed text follows the slider even while loading, so it matches each value
        // loadControls sets.
        updateFadingLabel(v);
        if (m_loading)
            return;
        m_editor.setFading(v);
        propertyChanged(false, false);
    });
    // A stored fading beyond the slider's end shows the slider at that end,
    // where a drag or a key that leaves it there changes no value: what the
    // user put it to is stored all the same.
    connect(m_fading, &QSlider::actionTriggered, this, [this] {
        // On an action the slider position already holds the new place while the value does not
        // yet, so the position is what gets stored.
        if (!m_loading)
            m_editor.setFading(m_fading->sliderPosition());
    });
    connect(m_fading, &QSlider::sliderReleased, this, [this] {
        // A release after a drag stores the value the slider ended with.
        if (!m_loading)
            m_editor.setFading(m_fading->value());
    });
    connect(m_charset, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading || i < 0)
            return;
        m_editor.setCharsetItem(i);
        propertyChanged(true, false);
    });

    // A new or opened project brings other fonts.
    connect(&document, &ProjectDocument::changed, this, [this](const ProjectChange &c) {
        // -1 leaves nothing selected, since the old row belongs to the previous project's fonts.
        if (c.kind == ProjectChange::ProjectReset || c.kind == ProjectChange::ProjectOpened)
            fillList(-1);
    });

    // Nothing is selected yet: the controls show their empty values, greyed.
    loadControls();
}

// Called only from loadControls under m_loading, so clearing and refilling the box store no face.
void FontWindow::fillFaceBox(const QString &current)
{
    // A stored face that is not installed is still shown, and stays stored
    // until the user picks another one.
    m_face->clear();
    QStringList faces = m_installed;
    if (!current.isEmpty() && !faces.contains(current))
        faces.prepend(current);
    m_face->addItems(faces);
    // With no font the first entry is shown; a missing current face was prepended, so indexOf
    // always finds it.
    m_face->setCurrentIndex(current.isEmpty() ? 0 : int(faces.indexOf(current)));
}

void FontWindow::showEvent(QShowEvent *event)
{
    // Refilled before the base show, so the window opens with the project's current fonts.
    refresh();
    ToolWindow::showEvent(event);
}

void FontWindow::refresh()
{
    // The list's selected row, or -1, is kept when it still exists after the refill.
    fillList(selectedRow());
}

void FontWindow::fillList(int selectRow)
{
    // Guards clear, refill and setCurrentRow from reaching listClick; the editor is told the row
    // once, below.
    m_loading = true;
    m_list->clear();
    m_list->addItems(m_editor.lines());
    // Example: selectRow 3 with three lines gives keep false, so no row is current or selected and
    // the editor selects -1.
    const bool keep = selectRow >= 0 && selectRow < m_list->count();
    m_list->setCurrentRow(keep ? selectRow : -1);
    if (!keep)
        m_list->clearSelection();
    m_loading = false;
    // Told after the guard is lifted, so the editor and the list agree on the selected row.
    m_editor.select(keep ? selectRow : -1);
    m_add->setEnabled(m_editor.canAdd());
    loadControls();
}

int FontWindow::selectedRow() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // The first selected item's row, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void FontWindow::listClick()
{
    m_editor.select(selectedRow());
    loadControls();
}

void FontWindow::enableControls(bool on)
{
    // Only the selected font's controls and labels; the list, add and OK stay usable, and remove
    // and the arrows are set in loadControls.
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_face, m_bold, m_italic, m_style, m_size, m_spacing, m_spacingLabel, m_charset,
             m_shadow, m_fill, m_fading, m_fadingLabel, m_sizeLabel, m_fadingSpeed, m_charsetLabel,
             m_shadowLabel, m_fillLabel, m_styleLabel })
        w->setEnabled(on);
}

void FontWindow::loadControls()
{
    const GameFont *font = m_editor.selectedFont();
    enableControls(font != nullptr);
    m_loading = true;
    // A stored value a list cannot show shows no entry and stays stored; with
    // no font every control goes back to its empty value.
    const FontControlValues v = font ? fontControlValues(*font) : FontControlValues {};
    fillFaceBox(font ? font->name : QString());
    m_size->setCurrentIndex(v.sizeItem);
    m_spacing->setCurrentIndex(v.spacingItem);
    m_bold->setChecked(v.bold);
    m_italic->setChecked(v.italic);
    m_charset->setCurrentIndex(v.charsetItem);
    m_shadow->setCurrentIndex(v.shadowItem);
    m_fill->setCurrentIndex(v.fillItem);
    m_fading->setValue(v.fading);
    m_style->setCurrentIndex(v.styleItem);
    // setValue with an unchanged value emits no signal, so the speed text is set here too.
    updateFadingLabel(m_fading->value());
    m_loading = false;
    m_remove->setEnabled(font != nullptr);
    // Up needs a row above, down a row below: with three fonts and row 0 selected, up is off and
    // down is on.
    m_up->setEnabled(font != nullptr && m_editor.selectedRow() > 0);
    m_down->setEnabled(font != nullptr && m_editor.selectedRow() < m_list->count() - 1);
    // Drawn after the guard, once all controls hold the new font.
    drawPreview();
}

void FontWindow::updateFadingLabel(int fading)
{
    m_fadingSpeed->setText(uiText(fadingSpeedText(fading)));
}

void FontWindow::drawPreview()
{
    const GameFont *font = m_editor.selectedFont();
    const FontLook look = font ? fontLook(*font) : FontLook {};
    // With no font, draw gets null and the default look is unused.
    m_previewImage = fontpreview::draw(font ? &look : nullptr);
    // The image is kept for previewImage().
    m_preview->setPixmap(QPixmap::fromImage(m_previewImage));
}

void FontWindow::propertyChanged(bool redraw, bool relistLine)
{
    const GameFont *font = m_editor.selectedFont();
    if (!font)
        return;
    if (relistLine) {
        const int row = m_editor.selectedRow();
        if (QListWidgetItem *item = m_list->item(row))
            item->setText(fonttable::listLine(row + 1, *font));
    }
    if (redraw)
        drawPreview();
}

void FontWindow::addClick()
{
    // Nothing is rebuilt when the editor adds nothing.
    if (!m_editor.add())
        return;
    // The editor's selected row after the add is the one fillList keeps selected.
    fillList(m_editor.selectedRow());
}

void FontWindow::deleteClick()
{
    // Nothing is rebuilt when nothing was removed; afterwards the editor's row, or -1, is
    // reselected.
    if (!m_editor.removeSelected())
        return;
    fillList(m_editor.selectedRow());
}

void FontWindow::move(fonttable::Direction direction)
{
    // A move that did not happen leaves the list as it is; otherwise the moved font stays selected
    // at its new row.
    if (!m_editor.moveSelected(direction))
        return;
    fillList(m_editor.selectedRow());
}

} // namespace bramblet
