/*
 * Turns four settings inputs into two outputs, an on/off switch and a list of spelling languages,
 * each handed to its own sink function. A setter that sees a real change stores it, emits the
 * shared signal and runs apply(), which works out both outputs afresh and calls a sink only when
 * its output differs from the one last sent.
 */
#include "app/shell/proofreading_setting_bridge.h"

#include "shared/proofreading/spell_dictionary.h"
#include "shared/proofreading/spell_languages.h"
#include "shared/text_input/proofreading_switch.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quelta {

ProofreadingSettingBridge::ProofreadingSettingBridge(QObject* parent)
    : ProofreadingSettingBridge(
          [](bool on) { ProofreadingSwitch::instance().setEnabled(on); },
          [](const QStringList& codes) { SpellDictionary::instance().setEnabledLanguages(codes); }, parent) {}

ProofreadingSettingBridge::ProofreadingSettingBridge(SwitchSink switchSink, LanguagesSink languagesSink,
                                                     QObject* parent)
    : QObject(parent), switchSink_(std::move(switchSink)), languagesSink_(std::move(languagesSink)) {
  // Neither output has been sent yet, so this run calls both sinks, with proofreading on and the
  // languages resolved from "en".
  apply();
}

void ProofreadingSettingBridge::setLoaded(bool loaded) {
  if (loaded == loaded_)
    return;
  loaded_ = loaded;
  Q_EMIT changed();
  apply();
}

void ProofreadingSettingBridge::setProofreadingEnabled(bool enabled) {
  if (enabled == proofreadingEnabled_)
    return;
  proofreadingEnabled_ = enabled;
  Q_EMIT changed();
  apply();
}

void ProofreadingSettingBridge::setLanguage(const QString& language) {
  if (language == language_)
    return;
  language_ = language;
  Q_EMIT changed();
  apply();
}

void ProofreadingSettingBridge::setSpellCheckLanguages(const QStringList& codes) {
  if (codes == spellCheckLanguages_)
    return;
  spellCheckLanguages_ = codes;
  Q_EMIT changed();
  apply();
}

QStringList ProofreadingSettingBridge::languages() const {
  return loaded_ ? resolveSpellLanguages(language_, spellCheckLanguages_)
                 : resolveSpellLanguages(u"en"_s, {});
}

void ProofreadingSettingBridge::apply() {
  const bool on = loaded_ ? proofreadingEnabled_ : true;
  if (appliedSwitch_ != on) {
    appliedSwitch_ = on;
    switchSink_(on);
  }
  const QStringList codes = languages();
  // Compared without order or repeats: after {en, ru} has been sent, {ru, en} sends nothing and
  // the remembered list keeps its old order.
  const auto asSet = [](const QStringList& list) { return QSet<QString>(list.begin(), list.end()); };
  if (!appliedLanguages_ || asSet(*appliedLanguages_) != asSet(codes)) {
    appliedLanguages_ = codes;
    languagesSink_(codes);
  }
}

}  // namespace quelta

#include "moc_proofreading_setting_bridge.cpp"
