#pragma once

#include "editors/core/settings/gamesetupeditor.h"
#include "widgets/toolwindow.h"

#include "model/data/records.h"

#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QStackedWidget;

namespace bramblet {

class ProjectDocument;

class ClickLabel;
class ColorSwatch;
class Messages;
class RadioGroup;
struct GameSettings;

// The game icon is a Windows icon file; nothing else can go into the game.
inline constexpr char kGameIconFilter[] = "Symbol|*.ico";

// The game setup window: its controls show the project's game settings and
// edit them through its core, GameSetupEditor. Filling the controls from the
// model never runs their change handlers.
class GameSetupForm : public ToolWindow
{
    Q_OBJECT

public:
    GameSetupForm(ProjectDocument &document, Messages &messages, QWidget *parent = nullptr);

    // Shows the model's values (after a reset or an open).
    void refreshFromModel();
    // Shows page 0..5 and marks its label.
    void showPage(int page);
    int currentPage() const;

    // The width of the screen the editor runs on, for the closing advice.
    void setScreenWidthSource(std::function<int()> source) { m_screenWidth = std::move(source); }

signals:
    // The main window's caption follows the project name.
    void captionChanged(const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;
    bool acceptClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildGeneralPage();
    QWidget *buildScriptPage();
    QWidget *buildTaskbarPage();
    QWidget *buildMenuPage();
    QWidget *buildTextScenePage();
    QWidget *buildCoinPage();

    // A check box of a game setting; an editor option leaves the modified
    // flag as it was.
    enum class Marks { Modified, Nothing };
    QCheckBox *check(const char *name, const QString &text, bool GameSettings::*field,
                     Marks marks = Marks::Modified);
    QLineEdit *nameEdit(const char *name, GameSetupEditor::NameField field);
    QLineEdit *heightEdit(const char *name, GameSetupEditor::HeightField field,
                          QString (*filter)(const QString &));
    QSlider *fadeBar(const char *name, int GameSettings::*field, QLabel **speedLabel);
    ColorSwatch *swatch(const char *name, TColor GameSettings::*field);
    RadioGroup *radioGroup(const char *name, const QString &title, const QStringList &items,
                           int GameSettings::*field);

    void fillResolutionItems();
    void updateDependentControls();
    void updateIcon();

    ProjectDocument &m_document;
    GameSetupEditor m_editor;
    Messages &m_messages;
    std::function<int()> m_screenWidth;

    QList<ClickLabel *> m_pageLabels;
    QStackedWidget *m_pages = nullptr;
    QList<std::function<void()>> m_refreshers; // one per control: model -> control

    QLineEdit *m_projectName = nullptr;
    QComboBox *m_resolution = nullptr;
    QLabel *m_resolutionLabel = nullptr;
    QRadioButton *m_aspect169 = nullptr;
    QRadioButton *m_aspect43 = nullptr;
    ClickLabel *m_icon = nullptr;
    QLineEdit *m_actionTextHeight = nullptr;
    QCheckBox *m_silentDelete = nullptr;
    QLineEdit *m_taskbarHeight = nullptr;
    QList<QWidget *> m_taskbarDependent;
    QList<QWidget *> m_customMenuDependent;
    QList<QWidget *> m_textSceneImageDependent;
    QList<QWidget *> m_coinDependent;
    QSlider *m_transparency = nullptr;
    QWidget *m_coinPanel = nullptr;
    QLabel *m_coinMarker = nullptr;
    QPoint m_coinPressPoint;
};

} // namespace bramblet
