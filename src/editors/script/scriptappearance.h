#pragma once

#include "model/script/scripteditorsettings.h"
#include "widgets/toolwindow.h"

#include <QColor>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;

namespace bramblet {

class ScriptWindow;

// The small dialog in which the author picks the script editor's font, size
// and the colours of its token classes. Every choice goes to the editor at
// once; the script window stores them when it closes.
class ScriptAppearanceDialog : public ToolWindow
{
    Q_OBJECT

public:
    // The token classes, in the order of the samples.
    enum TokenClass { Command, Comment, Identifier, Number, Symbol, Text, Background };

    explicit ScriptAppearanceDialog(ScriptWindow &window);

    // Loads the editor's current values and shows the dialog over the main
    // and script windows.
    void open();

    void selectClass(TokenClass c);
    TokenClass selectedClass() const { return m_selected; }
    // The swatch was clicked: asks for a colour for the selected class.
    void editColour();
    // How a colour is chosen; the colour dialog unless a test says otherwise.
    void setColourPicker(std::function<std::optional<QColor>(const QColor &)> pick)
    {
        m_pickColour = std::move(pick);
    }

    QComboBox *sizeBox() const { return m_size; }
    QFontComboBox *fontBox() const { return m_fontBox; }
    QLabel *swatchCaption() const { return m_typeCaption; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSampleColour(TokenClass c, const QColor &colour);
    void applyToEditor();

    ScriptWindow &m_window;
    TokenClass m_selected = Command;
    QFontComboBox *m_fontBox;
    QComboBox *m_size;
    QLabel *m_typeCaption;
    QPushButton *m_swatch;
    QWidget *m_preview;
    std::array<QLabel *, 6> m_samples {};
    std::array<QColor, 7> m_colours;
    std::function<std::optional<QColor>(const QColor &)> m_pickColour;
    bool m_loading = false;
};

} // namespace bramblet
