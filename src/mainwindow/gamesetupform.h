#pragma once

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
struct Project;

// The game icon is a Windows icon file; nothing else can go into the game.
inline constexpr char kGameIconFilter[] = "Symbol|*.ico";

// The game setup window: its controls show and edit the project's game
// settings. Filling the controls from the model never runs their change
// handlers; the handlers change the model through the same functions the
// project reader uses.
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
    struct NameEdit
    {
        QLineEdit *edit;
        std::function<QString &()> value;
    };

    QWidget *buildGeneralPage();
    QWidget *buildScriptPage();
    QWidget *buildTaskbarPage();
    QWidget *buildMenuPage();
    QWidget *buildTextScenePage();
    QWidget *buildCoinPage();

    QCheckBox *check(const char *name, const QString &text, bool *value, bool marksModified = true);
    QLineEdit *nameEdit(const char *name, std::function<QString &()> value);
    QSlider *fadeBar(const char *name, int *value, QLabel **speedLabel);
    ColorSwatch *swatch(const char *name, TColor *value);
    RadioGroup *radioGroup(const char *name, const QString &title, const QStringList &items,
                           int *value);

    void fillResolutionItems();
    void updateDependentControls();
    void updateIcon();
    void modified();

    ProjectDocument &m_document;
    Project &m_project;
    Messages &m_messages;
    std::function<int()> m_screenWidth;

    QList<ClickLabel *> m_pageLabels;
    QStackedWidget *m_pages = nullptr;
    QList<NameEdit> m_nameEdits;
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
