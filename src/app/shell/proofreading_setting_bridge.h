#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace quelta {

// Keeps the process-wide proofreading switch and the spelling dictionary's languages in line with the
// settings: proofreading on and languages from "en" until the settings are loaded; afterwards the
// settings' switch and the languages resolved from their language and stored list. The dictionary is
// told only when the set of languages changes.
class ProofreadingSettingBridge : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loaded MEMBER loaded_ WRITE setLoaded NOTIFY changed)
  Q_PROPERTY(bool proofreadingEnabled MEMBER proofreadingEnabled_ WRITE setProofreadingEnabled NOTIFY changed)
  Q_PROPERTY(QString language MEMBER language_ WRITE setLanguage NOTIFY changed)
  Q_PROPERTY(
      QStringList spellCheckLanguages MEMBER spellCheckLanguages_ WRITE setSpellCheckLanguages NOTIFY changed)

 public:
  using SwitchSink = std::function<void(bool)>;
  using LanguagesSink = std::function<void(const QStringList&)>;

  // Writes into the process's switch and dictionary.
  explicit ProofreadingSettingBridge(QObject* parent = nullptr);
  ProofreadingSettingBridge(SwitchSink switchSink, LanguagesSink languagesSink, QObject* parent = nullptr);

  void setLoaded(bool loaded);
  void setProofreadingEnabled(bool enabled);
  void setLanguage(const QString& language);
  void setSpellCheckLanguages(const QStringList& codes);

  QStringList languages() const;

 Q_SIGNALS:
  void changed();

 private:
  void apply();

  SwitchSink switchSink_;
  LanguagesSink languagesSink_;
  bool loaded_ = false;
  bool proofreadingEnabled_ = true;
  QString language_;
  QStringList spellCheckLanguages_;
  std::optional<bool> appliedSwitch_;
  std::optional<QStringList> appliedLanguages_;
};

}  // namespace quelta
