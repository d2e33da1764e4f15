#pragma once

#include "mainwindow/toolwindow.h"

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

class ClickLabel;
class ColorSwatch;
class Messages;
class RadioGroup;
struct Project;

// The game setup window: its controls show and edit the project's game
// settings. Filling the controls from the model never runs their change
// handlers; the handlers change the model through the same functions the
// project reader uses.
class GameSetupForm : public ToolWindow
{
    Q_OBJECT

public:
    GameSetupForm(Project &project, Messages &messages, QWidget *parent = nullptr);

    // Shows the model's values (after a reset or an open).
    void refreshFromModel();
    // Shows page 0..5 and marks its label.
    void showPage(int page);
    int currentPage() const;

    // The width of the screen the editor runs on, for the closing advice.
    void setScreenWidthSource(std::function<int()> source) { mScreenWidth = std::move(source); }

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

    Project &mProject;
    Messages &mMessages;
    std::function<int()> mScreenWidth;

    QList<ClickLabel *> mPageLabels;
    QStackedWidget *mPages = nullptr;
    QList<NameEdit> mNameEdits;
    QList<std::function<void()>> mRefreshers; // one per control: model -> control

    QLineEdit *mProjectName = nullptr;
    QComboBox *mResolution = nullptr;
    QLabel *mResolutionLabel = nullptr;
    QRadioButton *mAspect169 = nullptr;
    QRadioButton *mAspect43 = nullptr;
    ClickLabel *mIcon = nullptr;
    QLineEdit *mActionTextHeight = nullptr;
    QCheckBox *mSilentDelete = nullptr;
    QLineEdit *mTaskbarHeight = nullptr;
    QList<QWidget *> mTaskbarDependent;
    QList<QWidget *> mCustomMenuDependent;
    QList<QWidget *> mTextSceneImageDependent;
    QList<QWidget *> mCoinDependent;
    QSlider *mTransparency = nullptr;
    QWidget *mCoinPanel = nullptr;
    QLabel *mCoinMarker = nullptr;
    QPoint mCoinPressPoint;
};

} // namespace bramblet
