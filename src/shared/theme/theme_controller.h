#pragma once

#include "core/async/stream.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_cubit.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace quelta {

// The theme as QML sees it: the theme picked from the theme state and the system's brightness, with the
// colour routines screens need. Views call the setters; the state holder stores the choice.
class ThemeController : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON
  Q_PROPERTY(quelta::AppTheme theme READ theme NOTIFY themeChanged)
  Q_PROPERTY(quelta::AppColors colors READ colors NOTIFY themeChanged)
  Q_PROPERTY(quelta::TextTheme text READ text NOTIFY themeChanged)
  Q_PROPERTY(quelta::ColorScheme scheme READ scheme NOTIFY themeChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(Mode mode READ mode NOTIFY stateChanged)
  Q_PROPERTY(Variant darkVariant READ darkVariant NOTIFY stateChanged)
  Q_PROPERTY(EditorBackground knowledgeEditorBackground READ knowledgeEditorBackground NOTIFY stateChanged)
  Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY systemDarkChanged)

 public:
  // QML enumerators must begin with a capital; these follow the C++ enums position by position.
  enum class Mode { System, Light, Dark };
  Q_ENUM(Mode)
  enum class Variant { Gray, Black };
  Q_ENUM(Variant)
  enum class EditorBackground { Gray, MatchTheme };
  Q_ENUM(EditorBackground)
  enum class Fade { Faint, Wash, Tint, Soft, Half, Medium, Strong, Heavy };
  Q_ENUM(Fade)

  explicit ThemeController(std::shared_ptr<ThemeCubit> cubit, QObject* parent = nullptr);
  ~ThemeController() override;

  // The instance the QML engine hands out; the app installs its own before loading QML, for the whole
  // process. Without one, an instance over in-memory settings is made, so tests and previews start in
  // the light theme.
  static void setInstance(ThemeController* controller);
  // The instance installed with setInstance, or null.
  static ThemeController* installedInstance();
  // Follows another account's theme state holder from now on (the window stays across a switch).
  void rebind(std::shared_ptr<ThemeCubit> cubit);
  static ThemeController* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

  const AppTheme& theme() const { return *theme_; }
  AppColors colors() const { return theme_->colors; }
  TextTheme text() const { return theme_->text; }
  ColorScheme scheme() const { return theme_->scheme; }
  bool dark() const { return theme_->dark; }
  QString fontFamily() const { return theme_->fontFamily; }
  Mode mode() const;
  Variant darkVariant() const;
  EditorBackground knowledgeEditorBackground() const;
  bool systemDark() const { return systemDark_; }
  void setSystemDark(bool dark);

  Q_INVOKABLE void setTheme(quelta::ThemeController::Mode mode);
  Q_INVOKABLE void setDarkVariant(quelta::ThemeController::Variant variant);
  Q_INVOKABLE void setKnowledgeEditorBackground(quelta::ThemeController::EditorBackground background);

  Q_INVOKABLE QColor faded(const QColor& color, quelta::ThemeController::Fade level) const;
  Q_INVOKABLE double fadeOpacity(quelta::ThemeController::Fade level) const;
  Q_INVOKABLE QColor withAlpha(const QColor& color, double opacity) const;
  Q_INVOKABLE quelta::BoxShadow selectionGlow(const QColor& color) const;
  // `style` with another weight and colour, for a label that differs from its text style only in those.
  Q_INVOKABLE quelta::TextStyle restyled(quelta::TextStyle style, int weight, const QColor& color) const;

 Q_SIGNALS:
  void themeChanged();
  void stateChanged();
  void systemDarkChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply(const ThemeState& state);
  static bool paletteIsDark();

  std::shared_ptr<ThemeCubit> cubit_;
  StreamSubscription subscription_;
  ThemeState state_;
  bool systemDark_ = false;
  const AppTheme* theme_ = &AppThemeBuilder::lightTheme();
};

}  // namespace quelta
