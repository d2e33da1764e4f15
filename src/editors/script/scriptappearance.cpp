/*
 * Builds a tool window where the script editor's font, font size and the colour of each token
 * class are chosen, and pushes every change straight into the ScriptWindow's look. Clicking a
 * sample word in the preview strip, or the strip's background, selects a class with selectClass.
 * The swatch button then opens the colour picker through editColour, which updates the sample and
 * writes all seven colours back through applyToEditor. open() fills the font, size and colour
 * state from the window's look, while m_loading keeps the combo handlers from writing those loaded
 * values back.
 */
#include "editors/script/scriptappearance.h"

#include "editors/script/scriptwindow.h"
#include "model/texts/uitext.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramblet {

namespace {

// Which editor colour each token class edits.
ScriptColour editorColour(ScriptAppearanceDialog::TokenClass c)
{
    // Text maps to the editor's String colour; Background, and any value outside the listed ones,
    // falls through to Background.
    switch (c) {
    case ScriptAppearanceDialog::Command:
        return ScriptColour::Command;
    case ScriptAppearanceDialog::Comment:
        return ScriptColour::Comment;
    case ScriptAppearanceDialog::Identifier:
        return ScriptColour::Identifier;
    case ScriptAppearanceDialog::Number:
        return ScriptColour::Number;
    case ScriptAppearanceDialog::Symbol:
        return ScriptColour::Symbol;
    case ScriptAppearanceDialog::Text:
        return ScriptColour::String;
    case ScriptAppearanceDialog::Background:
        break;
    }
    return ScriptColour::Background;
}

// Captions come from uiText except for Identifier and Symbol, which are fixed strings; as in
// editorColour, anything not listed gets the Background caption.
QString captionOfClass(ScriptAppearanceDialog::TokenClass c)
{
    switch (c) {
    case ScriptAppearanceDialog::Command:
        return uiText(UiText::Command);
    case ScriptAppearanceDialog::Comment:
        return uiText(UiText::Comments);
    case ScriptAppearanceDialog::Identifier:
        return QStringLiteral("Identifier");
    case ScriptAppearanceDialog::Number:
        return uiText(UiText::Numbers);
    case ScriptAppearanceDialog::Symbol:
        return QStringLiteral("Symbol");
    case ScriptAppearanceDialog::Text:
        return uiText(UiText::Variables);
    case ScriptAppearanceDialog::Background:
        break;
    }
    return uiText(UiText::Background);
}

// Both Window and Button are set so the colour shows on the plain preview widget and on the flat
// swatch button; autoFillBackground makes a plain widget paint its Window colour at all.
void paint(QWidget *w, const QColor &background)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Button, background);
    w->setPalette(p);
}

} // namespace

ScriptAppearanceDialog::ScriptAppearanceDialog(ScriptWindow &window)
    : m_window(window)
{
    setObjectName(QStringLiteral("customizescriptwin"));
    setWindowTitle(uiText(UiText::FontSettings));

    auto *fontLabel = new QLabel(uiText(UiText::Font), this);
    m_fontBox = new QFontComboBox(this);
    m_fontBox->setObjectName(QStringLiteral("fontbox"));
    auto *sizeLabel = new QLabel(uiText(UiText::Size), this);
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("cb_fontsize"));
    // The list holds 6 to 40 in order, so an item's index is its size minus 6, which open() and
    // the size handler rely on.
    for (int s = 6; s <= 40; ++s)
        m_size->addItem(QString::number(s));
    m_typeCaption = new QLabel(uiText(UiText::Command), this);
    m_typeCaption->setObjectName(QStringLiteral("lb_typ"));
    m_swatch = new QPushButton(this);
    m_swatch->setObjectName(QStringLiteral("sh_typ"));
    m_swatch->setFixedSize(48, 24);
    m_swatch->setFlat(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));

    m_preview = new QWidget(this);
    m_preview->setObjectName(QStringLiteral("pn_background"));
    m_preview->installEventFilter(this);
    // One label per token class except Background, which is the preview panel itself; Command
    // samples are bold and Comment samples italic.
    const struct
    {
        const char *name, *text;
        TokenClass c;
    } samples[] = {
        { "lb_command", "setobj", Command },    { "lb_comment", "(* Comment *)", Comment },
        { "lb_ident", "Object1", Identifier },  { "lb_number", "2", Number },
        { "lb_symbol", "(       ; )", Symbol }, { "lb_var", "[variablename]", Text },
    };
    QFont sampleFont(QStringLiteral("Courier New"));
    sampleFont.setStyleHint(QFont::Monospace);
    auto *previewLayout = new QHBoxLayout(m_preview);
    for (const auto &s : samples) {
        auto *l = new QLabel(QString::fromUtf8(s.text), m_preview);
        l->setObjectName(QLatin1String(s.name));
        QFont f = sampleFont;
        f.setBold(s.c == Command);
        f.setItalic(s.c == Comment);
        l->setFont(f);
        l->installEventFilter(this);
        // Indexed by class so setSampleColour and eventFilter can find a class's label; m_samples
        // has six slots because Background has no label.
        m_samples[size_t(s.c)] = l;
        previewLayout->addWidget(l);
    }
    previewLayout->addStretch(1);

    auto *grid = new QGridLayout;
    grid->addWidget(fontLabel, 0, 0);
    grid->addWidget(m_fontBox, 0, 1);
    grid->addWidget(sizeLabel, 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(m_typeCaption, 2, 0);
    grid->addWidget(m_swatch, 2, 1, Qt::AlignLeft);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_preview);
    layout->addWidget(ok, 0, Qt::AlignRight);

    // Default picker: the colour dialog returns an invalid colour when cancelled, which becomes
    // nullopt so editColour leaves everything unchanged.
    m_pickColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor c =
            QColorDialog::getColor(initial, this, QString(), QColorDialog::DontUseNativeDialog);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    connect(m_swatch, &QPushButton::clicked, this, &ScriptAppearanceDialog::editColour);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(m_fontBox, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        // Changes made by open() while loading are skipped, so only the author's own choices
        // rewrite the look.
        if (m_loading)
            return;
        ScriptEditorLook look = m_window.look();
        look.fontName = f.family();
        m_window.setLook(look);
    });
    connect(m_size, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        ScriptEditorLook look = m_window.look();
        // Index back to size: index 6 gives 12 points.
        look.fontSize = index + 6;
        m_window.setLook(look);
    });
}

void ScriptAppearanceDialog::open()
{
    // Set before the combo boxes are filled, since setting their current font and index emits the
    // change signals handled in the constructor.
    m_loading = true;
    const ScriptEditorLook &look = m_window.look();
    m_fontBox->setCurrentFont(QFont(look.fontName));
    // A size outside the list selects nothing.
    m_size->setCurrentIndex(look.fontSize >= 6 && look.fontSize <= 40 ? look.fontSize - 6 : -1);
    // Loads all seven classes, Background included, into m_colours and the preview.
    for (int c = Command; c <= Background; ++c)
        setSampleColour(TokenClass(c), colourFromWindows(look.colour(editorColour(TokenClass(c)))));
    m_loading = false;
    // Runs after m_loading is cleared, but it only paints the swatch and caption, so nothing is
    // written back to the window.
    selectClass(Command);
    openOver({ m_window.window(), &m_window });
}

void ScriptAppearanceDialog::selectClass(TokenClass c)
{
    m_selected = c;
    m_typeCaption->setText(captionOfClass(c));
    // The swatch takes its colour from the window's look, not from m_colours.
    paint(m_swatch, colourFromWindows(m_window.look().colour(editorColour(c))));
}

void ScriptAppearanceDialog::setSampleColour(TokenClass c, const QColor &colour)
{
    // m_colours keeps all seven colours, Background included, for applyToEditor; the background
    // tints the whole preview panel, while every other class tints the text of its sample label.
    m_colours[size_t(c)] = colour;
    if (c == Background) {
        paint(m_preview, colour);
        return;
    }
    QLabel *l = m_samples[size_t(c)];
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
}

void ScriptAppearanceDialog::editColour()
{
    if (!m_pickColour)
        return;
    // The picker starts from the selected class's current colour; no colour means the choice was
    // cancelled.
    const std::optional<QColor> c = m_pickColour(m_colours[size_t(m_selected)]);
    if (!c)
        return;
    paint(m_swatch, *c);
    setSampleColour(m_selected, *c);
    // Writes all seven colours, not just the edited one, into a copy of the look and hands it to
    // the window at once.
    applyToEditor();
}

void ScriptAppearanceDialog::applyToEditor()
{
    ScriptEditorLook look = m_window.look();
    for (int c = Command; c <= Background; ++c)
        look.setColour(editorColour(TokenClass(c)), colourToWindows(m_colours[size_t(c)]));
    m_window.setLook(look);
}

bool ScriptAppearanceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A release on the panel's empty area selects Background; the labels are checked
        // separately below because each has its own filter installed.
        if (watched == m_preview) {
            selectClass(Background);
            return true;
        }
        // Stops before Background because m_samples has no entry for it; returning true keeps the
        // release from being delivered any further.
        for (int c = Command; c < Background; ++c) {
            if (watched == m_samples[size_t(c)]) {
                selectClass(TokenClass(c));
                return true;
            }
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

} // namespace bramblet
