/*
 * Turns the theme state and the system palette's brightness into the one theme that QML reads. New
 * input comes from the cubit's stream, from a setter reading the cubit back, or from a palette
 * change caught by the event filter, and each route leads to apply(), which picks the theme and
 * signals what changed. The cubit owns the choice, while state_ is a copy of what was applied
 * last.
 */
#include "shared/theme/theme_controller.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

namespace quelta {

namespace {
QGuiApplication* guiApp() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// QPointer becomes null when the controller is destroyed, so a later lookup finds nothing instead
// of a dangling pointer.
QPointer<ThemeController>& installed() {
  static QPointer<ThemeController> instance;
  return instance;
}
}  // namespace

ThemeController::ThemeController(std::shared_ptr<ThemeCubit> cubit, QObject* parent)
    : QObject(parent), cubit_(std::move(cubit)), systemDark_(paletteIsDark()) {
  if (QGuiApplication* app = guiApp())
    app->installEventFilter(this);
  // Applies the current state directly, so the right theme is in place without waiting for a
  // stream event. It relies on systemDark_ having been set in the initialiser list.
  apply(cubit_->state());
  // The listener holds a guarded pointer, so an event arriving after the controller is destroyed
  // does nothing.
  QPointer<ThemeController> self(this);
  subscription_ = cubit_->stream().listen([self](const ThemeState& state) {
    if (self)
      self->apply(state);
  });
}

// Cancels the old subscription before replacing the holder, then applies the new holder's state at
// once, so the window does not keep the former account's theme until the next change.
void ThemeController::rebind(std::shared_ptr<ThemeCubit> cubit) {
  QCoro::Task<void> cancelling = subscription_.cancel();
  cubit_ = std::move(cubit);
  apply(cubit_->state());
  QPointer<ThemeController> self(this);
  subscription_ = cubit_->stream().listen([self](const ThemeState& state) {
    if (self)
      self->apply(state);
  });
}

ThemeController::~ThemeController() {
  QCoro::Task<void> cancelling = subscription_.cancel();
}

void ThemeController::setInstance(ThemeController* controller) {
  installed() = controller;
}

ThemeController* ThemeController::installedInstance() {
  return installed();
}

ThemeController* ThemeController::create(QQmlEngine* qmlEngine, QJSEngine*) {
  if (ThemeController* controller = installed()) {
    // The app keeps ownership; the engine must not delete it.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
  }
  auto cubit = std::make_shared<ThemeCubit>(std::make_shared<InMemoryThemeSettingsSource>());
  // The engine is the parent, so this fallback controller is destroyed along with it.
  return new ThemeController(std::move(cubit), qmlEngine);
}

ThemeController::Mode ThemeController::mode() const {
  return static_cast<Mode>(state_.mode);
}

ThemeController::Variant ThemeController::darkVariant() const {
  return static_cast<Variant>(state_.darkVariant);
}

ThemeController::EditorBackground ThemeController::knowledgeEditorBackground() const {
  return static_cast<EditorBackground>(state_.knowledgeEditorBackground);
}

void ThemeController::setSystemDark(bool dark) {
  if (dark == systemDark_)
    return;
  systemDark_ = dark;
  Q_EMIT systemDarkChanged();
  // Passing the unchanged state emits no stateChanged, and the theme can change only while the
  // mode is system.
  apply(state_);
}

void ThemeController::setTheme(Mode mode) {
  // QCoro tasks start eagerly, so the cubit has already published the new mode when this call
  // returns, and the write goes on unawaited. Reading the state back below applies the choice
  // without relying on the stream.
  QCoro::Task<void> storing = cubit_->setTheme(static_cast<AppThemeMode>(mode));
  apply(cubit_->state());
}

void ThemeController::setDarkVariant(Variant variant) {
  QCoro::Task<void> storing = cubit_->setDarkVariant(static_cast<DarkVariant>(variant));
  apply(cubit_->state());
}

void ThemeController::setKnowledgeEditorBackground(EditorBackground background) {
  QCoro::Task<void> storing =
      cubit_->setKnowledgeEditorBackground(static_cast<KnowledgeEditorBackground>(background));
  apply(cubit_->state());
}

// The comparison must come before state_ is overwritten. The two signals are independent: going
// from system to dark while the system is dark emits stateChanged but not themeChanged, because
// the same theme is picked.
void ThemeController::apply(const ThemeState& state) {
  const bool stateDiffers = !(state == state_);
  state_ = state;
  const bool useDark =
      state.mode == AppThemeMode::dark || (state.mode == AppThemeMode::system && systemDark_);
  const AppTheme* next =
      useDark ? &AppThemeBuilder::darkThemeFor(state.darkVariant) : &AppThemeBuilder::lightTheme();
  if (stateDiffers)
    Q_EMIT stateChanged();
  // Themes are compared by address, which relies on AppThemeBuilder returning the same object for
  // the same choice.
  if (next != theme_) {
    theme_ = next;
    Q_EMIT themeChanged();
  }
}

bool ThemeController::paletteIsDark() {
  if (!guiApp())
    return false;
  const QPalette palette = QGuiApplication::palette();
  // A window background darker than its text means a dark palette: lightness 30 under text of 220
  // is dark, while equal values count as light.
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
    setSystemDark(paletteIsDark());
  return QObject::eventFilter(watched, event);
}

QColor ThemeController::faded(const QColor& color, Fade level) const {
  return quelta::faded(color, static_cast<FadeLevel>(level));
}

double ThemeController::fadeOpacity(Fade level) const {
  return quelta::fadeOpacity(static_cast<FadeLevel>(level));
}

QColor ThemeController::withAlpha(const QColor& color, double opacity) const {
  return quelta::withAlpha(color, opacity);
}

BoxShadow ThemeController::selectionGlow(const QColor& color) const {
  // constFirst needs a non-empty list, so the shadow list must hold at least one entry.
  return AppShadows::selectionGlow(color).constFirst();
}

TextStyle ThemeController::restyled(TextStyle style, int weight, const QColor& color) const {
  style.weight = weight;
  style.color = color;
  return style;
}

}  // namespace quelta

#include "moc_theme_controller.cpp"
