#include "core/sync/shared/server_data_applier.h"

#include "core/async/release_on_pool.h"
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/database/tags_dao.h"
#include "core/sync/shared/conflict_resolver.h"
#include "core/text/json_flat_object.h"
#include "core/text/json_input.h"

#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <set>
#include <span>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const Logger& logger() {
  static const Logger instance(u"ServerDataApplier"_s);
  return instance;
}

const WireValue* member(const WireValue& object, const char* key) {
  if (!object.is_object())
    return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<QString> idOf(const WireValue& item) {
  const WireValue* id = member(item, "id");
  if (id == nullptr || !id->is_string())
    return std::nullopt;
  return QString::fromStdString(id->get_ref<const std::string&>());
}

bool isIncomingDeletion(const WireValue& item) {
  const WireValue* deleted = member(item, "is_deleted");
  return deleted != nullptr && deleted->is_boolean() && deleted->get<bool>();
}

bool sameInstant(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
  if (!a || !b)
    return !a && !b;
  return a->isAtSameMomentAs(*b);
}

std::optional<DateTime> updatedAtOf(const TagModel& m) {
  return m.updatedAt;
}
std::optional<DateTime> updatedAtOf(const ActivityModel& m) {
  return m.updatedAt;
}
std::optional<DateTime> updatedAtOf(const KnowledgeItemModel& m) {
  return m.updatedAt;
}
std::optional<DateTime> updatedAtOf(const ActivityExceptionModel& m) {
  return m.updatedAt;
}

// Days in one order, each once: two lists of the same days compare equal.
void canonicalDays(QList<CalendarDate>& days) {
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
}

// Local days when the read list is empty, the read list when the local one is empty, otherwise the union
// sorted by day.
QList<CalendarDate> mergeDays(const QList<CalendarDate>& local, const QList<CalendarDate>& read) {
  if (read.isEmpty())
    return local;
  if (local.isEmpty())
    return read;
  QList<CalendarDate> merged = local + read;
  canonicalDays(merged);
  return merged;
}

std::optional<qint64> higherVersion(const std::optional<qint64>& a, const std::optional<qint64>& b) {
  if (!a)
    return b;
  if (!b)
    return a;
  return std::max(*a, *b);
}

WireObject wireOf(const DataTransformer& t, const TagModel& m) {
  return t.tagToJson(m);
}
WireObject wireOf(const DataTransformer& t, const ActivityModel& m) {
  return t.activityToJson(m);
}
WireObject wireOf(const DataTransformer& t, const KnowledgeItemModel& m) {
  return t.knowledgeToJson(m);
}
WireObject wireOf(const DataTransformer& t, const ActivityExceptionModel& m) {
  return t.activityExceptionToJson(m);
}

// A row's content as devices exchange it: without the version (a peer's copy may lack the one the service
// gave since), and with its completed days in order.
template <typename Model>
Model contentOf(Model m) {
  m.version = std::nullopt;
  if constexpr (std::is_same_v<Model, ActivityModel>)
    canonicalDays(m.completedDates);
  return m;
}

// Whether two rows hold the same content as devices exchange it: the version aside, and the completed
// days as a set. Only such rows may share an edit time; rows that differ are two edits.
template <typename Model>
bool sameContent(const DataTransformer& t, const Model& a, const Model& b) {
  const Model ofA = contentOf(a);
  const Model ofB = contentOf(b);
  // The wire form leaves out what a device keeps for itself (a tag's creation time): rows that differ
  // only there are the same content.
  return ofA == ofB || wireOf(t, ofA) == wireOf(t, ofB);
}

std::optional<CalendarDate> laterDay(const std::optional<CalendarDate>& a,
                                     const std::optional<CalendarDate>& b) {
  if (!a)
    return b;
  if (!b)
    return a;
  return a->isAfter(*b) ? a : b;
}

// An older writer sends no "periodicity_v2" and lacks some keys; what it cannot send is kept.
void keepWhatWriterCannotSend(ActivityModel& read, const ActivityModel& local, const WireValue& item) {
  const WireValue* v2 = member(item, "periodicity_v2");
  if (v2 != nullptr && !v2->is_null())
    return;
  constexpr qint64 kNone = 0;
  constexpr qint64 kYearly = 6;
  constexpr qint64 kCustom = 7;
  if ((local.periodicity == kYearly || local.periodicity == kCustom) && read.periodicity == kNone)
    read.periodicity = local.periodicity;
  if (!item.contains("repeat_count"))
    read.repeatCount = local.repeatCount;
  if (!item.contains("monthly_pattern"))
    read.monthlyPattern = local.monthlyPattern;
  if (!item.contains("week_of_month"))
    read.weekOfMonth = local.weekOfMonth;
  if (!item.contains("root_series_id"))
    read.rootSeriesId = local.rootSeriesId;
  if (!item.contains("original_due_date"))
    read.originalDueDate = local.originalDueDate;
}

// Sets the stored row's version alone, without announcing a write.
template <typename Decl>
void raiseVersion(DbContext& context, const QString& id, qint64 version) {
  using Rows = Table<Decl>;
  context.connection().execute(u"UPDATE "_s + quoteIdentifier(Rows::sqlName()) + u" SET "_s +
                                   Rows::quoted(&Decl::Row::version) + u" = ? WHERE "_s +
                                   Rows::quoted(&Decl::Row::id) + u" = ?"_s,
                               {SqlValue(version), SqlValue(id)});
  context.connection().markUpdated(Rows::sqlName());
}

struct ApplyContext {
  const DataTransformer& transformer;
  const ServerDataApplier::Options& options;
  DateTime now;
};

// Of two rows with one edit time, whether the first holds: two contents under one time are two edits, and
// every device (and the settlement of a cloud conflict) keeps the same one of them, whatever order they
// arrive in, by the text of their content as every device writes it. The same content is one edit (the
// same text), which does not hold against the other copy of it.
template <typename Model>
bool winsTie(const DataTransformer& t, const Model& row, const Model& other) {
  return ConflictResolver::winsTie(wireOf(t, contentOf(row)).dump(), wireOf(t, contentOf(other)).dump());
}

// Whether the local row outlives the incoming one. A tie of edit times reads the incoming row to decide,
// into `incoming`, so that it is not read twice.
template <typename Kind>
bool skipFor(const std::optional<qint64>& version, const typename Kind::Model& local, const WireValue& item,
             std::optional<typename Kind::Model>& incoming, const ApplyContext& c) {
  switch (
      ConflictResolver::newerRow(version, item, local.isDeleted, local.updatedAt, c.options.symmetricPeer)) {
    case ConflictResolver::Newer::local:
      return true;
    case ConflictResolver::Newer::incoming:
      return false;
    case ConflictResolver::Newer::sameEditTime:
      break;
  }
  incoming.emplace(Kind::read(c.transformer, item));
  return winsTie(c.transformer, local, *incoming);
}

// Whether the newer row holds every completed day of the older one: then it is taken as it is, since a
// merge would only reorder its days or bring back an earlier edit's last day.
bool holdsEveryDay(const ActivityModel& newer, const ActivityModel& older) {
  QList<CalendarDate> held = newer.completedDates;
  QList<CalendarDate> wanted = older.completedDates;
  canonicalDays(held);
  canonicalDays(wanted);
  return std::includes(held.cbegin(), held.cend(), wanted.cbegin(), wanted.cend());
}

struct TagKind {
  using Decl = Tags;
  using Model = TagModel;
  using Put = ReadyPut<Tags>;
  static constexpr const char* kind = "tag";
  static constexpr const char* array = "tags";

  static std::optional<Model> local(DbContext& context, const QString& id) {
    auto pair = TagsDao::getByIdWithWorkspace(context, id);
    return pair ? std::optional<Model>(std::move(pair->model)) : std::nullopt;
  }
  static QHash<QString, Model> locals(DbContext& context, const QStringList& ids) {
    return TagsDao::getByIds(context, ids);
  }
  static void putAll(DbContext& context, const QList<Model>& models,
                     const std::optional<QString>& workspace) {
    TagsDao::putAll(context, models, workspace);
  }
  static void put(DbContext& context, const Model& model) { TagsDao::put(context, model); }
  static Put ready(const Model& model) { return TagsDao::readyPut(model); }
  static void putAllReady(DbContext& context, std::span<const Put> puts,
                          const std::optional<QString>& workspace) {
    TagsDao::putAllReady(context, puts, workspace);
  }
  static Model read(const DataTransformer& t, const WireValue& item) { return t.tagFromJson(item); }
  static std::optional<Model> readText(const DataTransformer& t, std::string_view text,
                                       FlatJsonObject& workspace) {
    return t.tagFromText(text, workspace);
  }

  static std::optional<Model> decide(const WireValue& item, const Model* local, const ApplyContext& c) {
    std::optional<Model> incoming;
    if (local && skipFor<TagKind>(local->version, *local, item, incoming, c))
      return std::nullopt;
    return incoming ? std::move(incoming) : read(c.transformer, item);
  }
};

struct KnowledgeKind {
  using Decl = KnowledgeItems;
  using Model = KnowledgeItemModel;
  using Put = ReadyPut<KnowledgeItems>;
  static constexpr const char* kind = "knowledge";
  static constexpr const char* array = "knowledge";

  static std::optional<Model> local(DbContext& context, const QString& id) {
    auto pair = KnowledgeDao::getByIdWithWorkspace(context, id);
    return pair ? std::optional<Model>(std::move(pair->model)) : std::nullopt;
  }
  static QHash<QString, Model> locals(DbContext& context, const QStringList& ids) {
    return KnowledgeDao::getByIds(context, ids);
  }
  static void putAll(DbContext& context, const QList<Model>& models,
                     const std::optional<QString>& workspace) {
    KnowledgeDao::putAll(context, models, workspace);
  }
  static void put(DbContext& context, const Model& model) { KnowledgeDao::put(context, model); }
  static Put ready(const Model& model) { return KnowledgeDao::readyPut(model); }
  static void putAllReady(DbContext& context, std::span<const Put> puts,
                          const std::optional<QString>& workspace) {
    KnowledgeDao::putAllReady(context, puts, workspace);
  }
  static Model read(const DataTransformer& t, const WireValue& item) { return t.knowledgeFromJson(item); }
  static std::optional<Model> readText(const DataTransformer& t, std::string_view text,
                                       FlatJsonObject& workspace) {
    return t.knowledgeFromText(text, workspace);
  }

  static std::optional<Model> decide(const WireValue& item, const Model* local, const ApplyContext& c) {
    std::optional<Model> incoming;
    if (local && skipFor<KnowledgeKind>(local->version, *local, item, incoming, c))
      return std::nullopt;
    Model result = incoming ? std::move(*incoming) : read(c.transformer, item);
    if (!local)
      return result;
    // A writer that lacks a key cannot clear what the key holds here.
    if (!item.contains("parent_id") && local->parentId && !result.parentId)
      result.parentId = local->parentId;
    if (!item.contains("color_value") && local->colorValue && !result.colorValue)
      result.colorValue = local->colorValue;
    if (!item.contains("hide_from_graph") && local->hideFromGraph)
      result.hideFromGraph = true;
    if (!item.contains("is_full_width") && local->isFullWidth)
      result.isFullWidth = true;
    return result;
  }
};

struct ExceptionKind {
  using Decl = ActivityExceptions;
  using Model = ActivityExceptionModel;
  using Put = ReadyPut<ActivityExceptions>;
  static constexpr const char* kind = "activity_exception";
  static constexpr const char* array = "activity_exceptions";

  static std::optional<Model> local(DbContext& context, const QString& id) {
    auto pair = ActivitiesDao::getExceptionWithWorkspace(context, id);
    return pair ? std::optional<Model>(std::move(pair->model)) : std::nullopt;
  }
  static QHash<QString, Model> locals(DbContext& context, const QStringList& ids) {
    return ActivitiesDao::getExceptionsByIds(context, ids);
  }
  static void putAll(DbContext& context, const QList<Model>& models,
                     const std::optional<QString>& workspace) {
    ActivitiesDao::putAllExceptions(context, models, workspace);
  }
  static void put(DbContext& context, const Model& model) { ActivitiesDao::putException(context, model); }
  static Put ready(const Model& model) { return ActivitiesDao::readyException(model); }
  static void putAllReady(DbContext& context, std::span<const Put> puts,
                          const std::optional<QString>& workspace) {
    ActivitiesDao::putAllReadyExceptions(context, puts, workspace);
  }
  static Model read(const DataTransformer& t, const WireValue& item) {
    return t.activityExceptionFromJson(item);
  }
  static std::optional<Model> readText(const DataTransformer& t, std::string_view text,
                                       FlatJsonObject& workspace) {
    return t.activityExceptionFromText(text, workspace);
  }

  static std::optional<Model> decide(const WireValue& item, const Model* local, const ApplyContext& c) {
    std::optional<Model> incoming;
    if (local && skipFor<ExceptionKind>(local->version.value_or(0), *local, item, incoming, c))
      return std::nullopt;
    return incoming ? std::move(incoming) : read(c.transformer, item);
  }
};

struct ActivityKind {
  using Decl = Activities;
  using Model = ActivityModel;
  using Put = ReadyPut<Activities>;
  static constexpr const char* kind = "activity";
  static constexpr const char* array = "activities";

  static std::optional<Model> local(DbContext& context, const QString& id) {
    auto pair = ActivitiesDao::getActivityWithWorkspace(context, id);
    return pair ? std::optional<Model>(std::move(pair->model)) : std::nullopt;
  }
  static QHash<QString, Model> locals(DbContext& context, const QStringList& ids) {
    return ActivitiesDao::getActivitiesByIds(context, ids);
  }
  static void putAll(DbContext& context, const QList<Model>& models,
                     const std::optional<QString>& workspace) {
    ActivitiesDao::putAllActivities(context, models, workspace);
  }
  static void put(DbContext& context, const Model& model) { ActivitiesDao::putActivity(context, model); }
  static Put ready(const Model& model) { return ActivitiesDao::readyActivity(model); }
  static void putAllReady(DbContext& context, std::span<const Put> puts,
                          const std::optional<QString>& workspace) {
    ActivitiesDao::putAllReadyActivities(context, puts, workspace);
  }
  static Model read(const DataTransformer& t, const WireValue& item) { return t.activityFromJson(item); }
  static std::optional<Model> readText(const DataTransformer& t, std::string_view text,
                                       FlatJsonObject& workspace) {
    return t.activityFromText(text, workspace);
  }

  static std::optional<Model> decide(const WireValue& item, const Model* local, const ApplyContext& c) {
    const bool symmetric = c.options.symmetricPeer;
    std::optional<Model> incoming;
    const bool skip = local && skipFor<ActivityKind>(local->version, *local, item, incoming, c);
    if (skip && !symmetric)
      return std::nullopt;
    Model read = incoming ? std::move(*incoming) : ActivityKind::read(c.transformer, item);
    if (!local)
      return read;
    keepWhatWriterCannotSend(read, *local, item);
    if (symmetric && !local->isDeleted && !read.isDeleted) {
      // Two devices completing different days of one habit both keep their days, and the later last day.
      // A newer row that holds every day of the older one is taken as it is: its last day is the one its
      // person chose, even when it is earlier than the older row's.
      const Model& newer = skip ? *local : read;
      const Model& older = skip ? read : *local;
      if (holdsEveryDay(newer, older))
        return skip ? std::nullopt : std::optional<Model>(std::move(read));
      Model merged = newer;
      merged.completedDates = mergeDays(local->completedDates, read.completedDates);
      merged.lastCompletedOn = laterDay(local->lastCompletedOn, read.lastCompletedOn);
      // A merge is neither side's row: it takes a time just after both, since the newer row's time already
      // stands for its content on other devices, and the higher service version either side knew.
      merged.updatedAt = mergeTime(c.now, local->updatedAt, read.updatedAt);
      merged.version = higherVersion(local->version, read.version);
      return merged;
    }
    if (skip)
      return std::nullopt;
    return read;
  }
};

// The rows of a batch as one array value.
class TreeRows {
 public:
  explicit TreeRows(WireValue items) : items_(std::move(items)) {}
  size_t size() const { return items_.size(); }
  std::optional<QString> id(size_t i) const { return idOf(items_[i]); }
  bool deletion(size_t i) const { return isIncomingDeletion(items_[i]); }
  // The row is moved out, so its tree goes once it is decided, while it is still in the cache, and its
  // memory serves the rows decided after it.
  std::optional<WireValue> take(size_t i) { return std::move(items_[i]); }
  void drop(size_t i) { items_[i] = WireValue(); }
  void clear() { items_ = WireValue(); }

 private:
  WireValue items_;
};

// Whether a row's value stays within what a whole frame of its size may build: a row shaped to take many
// times its text is passed by before the flat reader or the tree builds any of it.
bool withinBuildBudget(std::string_view row) {
  return jsonBuiltBytes(row) <= jsonBuildBudget(row.size());
}

// The rows of a batch passed by, logged as one line when the kind is done: a page of unreadable rows costs
// a line, not one per row.
class SkippedRows {
 public:
  explicit SkippedRows(QString kind) : kind_(std::move(kind)) {}
  SkippedRows(const SkippedRows&) = delete;
  SkippedRows& operator=(const SkippedRows&) = delete;
  ~SkippedRows() {
    if (count_ > 0)
      logger().warning(u"Skipped %1 unreadable %2 row(s)"_s.arg(count_).arg(kind_), u"first: "_s + first_);
  }

  void add(const std::optional<QString>& id, const QString& reason = {}) {
    if (count_++ > 0)
      return;
    first_ = id ? u"row "_s + *id : u"a row without an id"_s;
    if (!reason.isEmpty())
      first_ += u": "_s + reason;
  }

 private:
  QString kind_;
  qint64 count_ = 0;
  QString first_;
};

// The rows of a batch as spans of one text; a row becomes a value only when it is taken.
class TextRowSource {
 public:
  TextRowSource(std::shared_ptr<const QByteArray> text, std::vector<ServerDataApplier::RowText> rows)
      : text_(std::move(text)), rows_(std::move(rows)) {}
  size_t size() const { return rows_.size(); }
  std::optional<QString> id(size_t i) const {
    const ServerDataApplier::RowText& row = rows_[i];
    if (!row.hasId)
      return std::nullopt;
    return QString::fromUtf8(text_->constData() + row.idOffset, qsizetype(row.idLength));
  }
  bool deletion(size_t i) const {
    const std::optional<WireValue> row = read(i);
    return row && isIncomingDeletion(*row);
  }
  std::optional<WireValue> take(size_t i) { return read(i); }
  void drop(size_t) {}
  void clear() {
    rows_ = {};
    text_.reset();
  }

 private:
  std::optional<WireValue> read(size_t i) const {
    const ServerDataApplier::RowText& row = rows_[i];
    const std::string_view text(text_->constData() + row.offset, row.length);
    JsonInputLimits limits;
    limits.maxBuiltBytes = jsonBuildBudget(text.size());
    auto parsed = parseJsonInput<WireValue>(text, limits);
    if (!parsed)
      return std::nullopt;
    return std::move(*parsed);
  }

  std::shared_ptr<const QByteArray> text_;
  std::vector<ServerDataApplier::RowText> rows_;
};

// Decides and writes every item of one kind; runs on the worker inside a transaction. The stored rows of
// the batch are read with one statement before any is written: every decision is made against the rows as
// they were before the batch, as the writes happen together at the end.
// A row of a text batch read ahead: what deciding it does when the database holds no row of its id, its
// write made ready to bind. `later` leaves it to be read when it is decided (a row without an id, or one
// whose reading failed in a way the apply itself has to meet).
template <typename Put>
struct ReadRow {
  enum class State { later, notJson, tooLarge, unreadable, read };
  State state = State::later;
  std::optional<QString> id;         // as the row's text gives it
  std::optional<Put> put;            // read
  ServerWriteRegistry::Key written;  // read: the registry's key of its write
  QString error;                     // unreadable
};

// Reads rows [from, to) of one kind as deciding them does when the database holds none of their ids, and
// makes their writes ready, into `read` (sized for every row of the kind). Each model goes here, on the
// reading thread, once its write is made.
template <typename Kind>
void readKind(const QByteArray& text, const std::optional<std::vector<ServerDataApplier::RowText>>& spans,
              size_t from, size_t to, const DataTransformer& transformer, const ServerWriteRegistry& registry,
              std::vector<ReadRow<typename Kind::Put>>& read) {
  using State = typename ReadRow<typename Kind::Put>::State;
  if (!spans)
    return;
  const QString kind = QString::fromLatin1(Kind::kind);
  FlatJsonObject flat;
  for (size_t i = from; i < to; ++i) {
    const ServerDataApplier::RowText& span = (*spans)[i];
    auto& row = read[i];
    if (!span.hasId)
      continue;
    row.id = QString::fromUtf8(text.constData() + span.idOffset, qsizetype(span.idLength));
    const std::string_view rowText(text.constData() + span.offset, span.length);
    if (!withinBuildBudget(rowText)) {
      row.state = State::tooLarge;
      continue;
    }
    // Straight from the text where it reads the same, otherwise through the row's tree.
    std::optional<typename Kind::Model> model = Kind::readText(transformer, rowText, flat);
    if (!model) {
      const auto item = parseJsonInput<WireValue>(rowText);
      if (!item) {
        row.state = State::notJson;
        continue;
      }
      try {
        model.emplace(Kind::read(transformer, *item));
      } catch (const WireFormatError& error) {
        row.state = State::unreadable;
        row.error = QString::fromUtf8(error.what());
        continue;
      } catch (...) {
        // Met again, in the same way, when the row is decided.
        continue;
      }
    }
    try {
      row.written = registry.keyOf(ServerWriteRegistry::signature(kind, model->id, updatedAtOf(*model)));
      row.put.emplace(Kind::ready(*model));
      row.state = State::read;
    } catch (...) {
      // Met again, in the same way, when the row is decided and written.
      row.put.reset();
    }
  }
}

template <typename Kind, typename Rows>
void applyKind(DbContext& context, Rows rows, const ApplyContext& c, ServerWriteRegistry& registry,
               std::function<void()> released, std::vector<ReadRow<typename Kind::Put>>* ahead = nullptr) {
  using Model = typename Kind::Model;
  using Put = typename Kind::Put;
  using State = typename ReadRow<Put>::State;
  const QString kind = QString::fromLatin1(Kind::kind);
  SkippedRows skippedRows(kind);
  struct Pending {
    size_t index;
    std::optional<QString> id;  // none: reported in turn as a row without an id
  };
  std::vector<Pending> pending;
  pending.reserve(rows.size());
  QStringList ids;
  ids.reserve(qsizetype(rows.size()));
  const QSet<QString> skipInJob =
      c.options.skipKeysInJob ? c.options.skipKeysInJob(context) : QSet<QString>();
  const auto skipped = [&](const QString& key) {
    return (!c.options.skipKeys.isEmpty() && c.options.skipKeys.contains(key)) ||
           (!skipInJob.isEmpty() && skipInJob.contains(key));
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    std::optional<QString> id = ahead ? std::move((*ahead)[i].id) : rows.id(i);
    if (id && skipped(kind + u':' + *id) && !rows.deletion(i))
      continue;
    if (id)
      ids.append(*id);
    pending.push_back({i, std::move(id)});
  }
  const QHash<QString, Model> stored = ids.isEmpty() ? QHash<QString, Model>() : Kind::locals(context, ids);
  ids.clear();
  // Written a share at a time, in the same transaction: decisions were made against the rows read above,
  // so the order of writes and decisions does not matter, and the models of a large batch are not all held.
  constexpr qsizetype kWriteShare = 256;
  QList<Model> collected;
  // Rows read ahead are written from their ready writes. Either list is written before the other takes a
  // row, so the rows are written in the order they were decided.
  std::vector<Put> ready;
  const auto writeCollected = [&] {
    Kind::putAll(context, collected, c.options.workspaceId);
    collected.clear();
  };
  const auto writeReady = [&] {
    Kind::putAllReady(context, ready, c.options.workspaceId);
    ready.clear();
  };
  for (const Pending& row : pending) {
    if (!row.id) {
      rows.drop(row.index);
      skippedRows.add(std::nullopt);
      continue;
    }
    const QString& id = *row.id;
    const auto found = stored.constFind(id);
    const Model* local = found == stored.cend() ? nullptr : &*found;
    ReadRow<Put>* early = ahead ? &(*ahead)[row.index] : nullptr;
    // A row found to be no JSON, or too large to build, is that whatever the database holds: it is not
    // read again here, inside the transaction.
    if (early && (early->state == State::notJson || early->state == State::tooLarge)) {
      skippedRows.add(id, early->state == State::tooLarge ? u"too large to read"_s : QString());
      continue;
    }
    if (local)
      early = nullptr;
    if (early && early->state != State::later) {
      // Without a stored row, deciding a row is reading it, which was done ahead, and its write is the one
      // made ready then.
      if (early->state == State::unreadable) {
        skippedRows.add(id, early->error);
        continue;
      }
      registry.registerWrite(early->written);
      if (!collected.isEmpty())
        writeCollected();
      if (ready.empty())
        ready.reserve(size_t(std::min(kWriteShare, qsizetype(pending.size()))));
      ready.push_back(std::move(*early->put));
      early->put.reset();
      if (qsizetype(ready.size()) == kWriteShare)
        writeReady();
      continue;
    }
    const std::optional<WireValue> item = rows.take(row.index);
    if (!item) {
      skippedRows.add(id);
      continue;
    }
    std::optional<Model> result;
    try {
      result = Kind::decide(*item, local, c);
    } catch (const WireFormatError& error) {
      skippedRows.add(id, QString::fromUtf8(error.what()));
      continue;
    }
    if (!result)
      continue;
    if (local && sameInstant(updatedAtOf(*local), updatedAtOf(*result)) &&
        local->isDeleted == result->isDeleted && sameContent(c.transformer, *local, *result)) {
      // The same edit, at most under another version: rewriting it would drop a version the service gave
      // (a peer sends the row as it was before its push) and queue the row again. The higher version known
      // is kept; raising it is no edit, so it is not announced. One edit time with two contents is no
      // such edit: the row is decided as any other.
      if (result->version && (!local->version || *result->version > *local->version)) {
        if (!collected.isEmpty())
          writeCollected();
        if (!ready.empty())
          writeReady();
        raiseVersion<typename Kind::Decl>(context, id, *result->version);
      }
      continue;
    }
    registry.registerWrite(ServerWriteRegistry::signature(kind, result->id, updatedAtOf(*result)));
    if (!ready.empty())
      writeReady();
    if (collected.isEmpty())
      collected.reserve(std::min(kWriteShare, qsizetype(pending.size())));
    collected.append(std::move(*result));
    if (collected.size() == kWriteShare)
      writeCollected();
  }
  pending.clear();
  rows.clear();
  if (ahead)
    std::vector<ReadRow<Put>>().swap(*ahead);
  if (released)
    released();
  if (!collected.isEmpty())
    writeCollected();
  if (!ready.empty())
    writeReady();
}

const WireValue* findServerRow(const WireValue& data, const char* array, const QString& id) {
  const WireValue* rows = member(data, array);
  if (rows == nullptr || !rows->is_array())
    return nullptr;
  const std::string wanted = id.toStdString();
  for (const WireValue& row : *rows) {
    const WireValue* rowId = member(row, "id");
    if (rowId != nullptr && rowId->is_string() && rowId->get_ref<const std::string&>() == wanted)
      return &row;
  }
  return nullptr;
}

std::optional<qint64> numericVersion(const WireValue& row) {
  const WireValue* version = member(row, "version");
  if (version == nullptr)
    return std::nullopt;
  return DataTransformer::parseInteger(*version);
}

enum class Settled { neither, retryable, stuck };

// Tags, pages and exceptions: the newer row wins whole; a local winner keeps the server's version so its
// next push is accepted.
template <typename Kind>
Settled settleWhole(DbContext& context, const typename Kind::Model& local, const WireValue& server,
                    qint64 serverVersion, bool serverNewer, const DataTransformer& transformer,
                    ServerWriteRegistry& registry) {
  if (serverNewer) {
    const typename Kind::Model read = Kind::read(transformer, server);
    registry.registerWrite(
        ServerWriteRegistry::signature(QString::fromLatin1(Kind::kind), read.id, updatedAtOf(read)));
    Kind::put(context, read);
    return Settled::neither;
  }
  typename Kind::Model again = local;
  again.version = serverVersion;
  Kind::put(context, again);
  return Settled::retryable;
}

// Activities: the newer row wins, with the completed days of both and the later last day when it lacks a
// day of the older one (otherwise it is taken as it is). A result that is the service's row is taken as it
// is; one that is the local row goes back as it is; a merge that is neither goes back too, stamped just
// after both (the other devices hold each side's content under its time).
Settled settleActivity(DbContext& context, const ActivityModel& local, const WireValue& server,
                       qint64 serverVersion, bool serverNewer, const DataTransformer& transformer,
                       ServerWriteRegistry& registry, const DateTime& now) {
  ActivityModel read = transformer.activityFromJson(server);
  keepWhatWriterCannotSend(read, local, server);
  read.version = serverVersion;
  ActivityModel merged = serverNewer ? read : local;
  if (!holdsEveryDay(merged, serverNewer ? local : read)) {
    merged.completedDates = mergeDays(local.completedDates, read.completedDates);
    merged.lastCompletedOn = laterDay(local.lastCompletedOn, read.lastCompletedOn);
  }
  merged.version = serverVersion;
  if (sameContent(transformer, merged, read)) {
    registry.registerWrite(ServerWriteRegistry::signature(u"activity"_s, read.id, read.updatedAt));
    ActivitiesDao::putActivity(context, read);
    return Settled::neither;
  }
  if (sameContent(transformer, merged, local)) {
    merged = local;
    merged.version = serverVersion;
  } else {
    merged.updatedAt = mergeTime(now, local.updatedAt, read.updatedAt);
  }
  ActivitiesDao::putActivity(context, merged);
  return Settled::retryable;
}

template <typename Kind>
Settled settleKey(DbContext& context, const QString& id, const WireValue& data,
                  const DataTransformer& transformer, ServerWriteRegistry& registry, const DateTime& now) {
  const std::optional<typename Kind::Model> local = Kind::local(context, id);
  if (!local)
    return Settled::neither;
  const WireValue* server = findServerRow(data, Kind::array, id);
  const std::optional<qint64> serverVersion = server ? numericVersion(*server) : std::nullopt;
  if (!serverVersion)
    return Settled::stuck;
  const WireValue* updated = member(*server, "updated_at");
  const std::optional<DateTime> serverUpdatedAt =
      updated ? DataTransformer::parseDate(*updated) : std::nullopt;
  const std::optional<DateTime> localUpdatedAt = updatedAtOf(*local);
  try {
    bool serverNewer = serverUpdatedAt && (!localUpdatedAt || serverUpdatedAt->isAfter(*localUpdatedAt));
    // One edit time with two contents: the same row holds here as on every device that meets both. A
    // deletion holds such a tie before contents are compared, as it does between LAN peers.
    if (serverUpdatedAt && localUpdatedAt && serverUpdatedAt->isAtSameMomentAs(*localUpdatedAt)) {
      const typename Kind::Model read = Kind::read(transformer, *server);
      serverNewer = read.isDeleted != local->isDeleted ? read.isDeleted : winsTie(transformer, read, *local);
    }
    if constexpr (std::is_same_v<Kind, ActivityKind>)
      return settleActivity(context, *local, *server, *serverVersion, serverNewer, transformer, registry,
                            now);
    else
      return settleWhole<Kind>(context, *local, *server, *serverVersion, serverNewer, transformer, registry);
  } catch (const WireFormatError& error) {
    logger().warning(
        u"Could not settle the conflict of unreadable "_s + QString::fromLatin1(Kind::kind) + u" row "_s + id,
        QString::fromUtf8(error.what()));
    return Settled::stuck;
  }
}

}  // namespace

ServerDataApplier::ServerDataApplier(AppDatabase& database,
                                     std::shared_ptr<const DataTransformer> transformer,
                                     std::shared_ptr<ServerWriteRegistry> registry,
                                     std::shared_ptr<const Clock> clock)
    : database_(database),
      transformer_(std::move(transformer)),
      registry_(std::move(registry)),
      clock_(std::move(clock)) {}

QCoro::Task<Result<void>> ServerDataApplier::applyServerData(WireValue data, Options options) {
  if (!data.is_object()) {
    releaseOnPool(std::move(data));
    return runKinds({});
  }
  const auto sharedOptions = std::make_shared<const Options>(std::move(options));

  // The last kind present frees the last rows.
  const char* lastArray = nullptr;
  for (const char* array : {ExceptionKind::array, KnowledgeKind::array, ActivityKind::array, TagKind::array})
    if (const auto found = data.find(array); found != data.end() && found->is_array()) {
      lastArray = array;
      break;
    }

  std::vector<std::function<void(DbContext&)>> jobs;
  auto addKind = [&]<typename Kind>(Kind) {
    const auto found = data.find(Kind::array);
    if (found == data.end())
      return;
    if (!found->is_array()) {
      logger().warning(u"Skipped \""_s + QString::fromLatin1(Kind::array) + u"\": not a JSON array"_s);
      return;
    }
    // Shared, so that handing the job to the worker never copies the rows' tree; the job, which runs once,
    // takes the tree out.
    jobs.emplace_back([items = std::make_shared<WireValue>(std::move(*found)), transformer = transformer_,
                       registry = registry_, options = sharedOptions, now = clock_->now(),
                       last = Kind::array == lastArray](DbContext& context) {
      const ApplyContext c{*transformer, *options, now};
      applyKind<Kind>(context, TreeRows(std::move(*items)), c, *registry,
                      last ? options->rowsReleased : std::function<void()>());
    });
  };
  addKind(TagKind{});
  addKind(ActivityKind{});
  addKind(KnowledgeKind{});
  addKind(ExceptionKind{});
  // What is left (members that are no kind, or a kind that is no array) is not freed on the caller's thread.
  releaseOnPool(std::move(data));
  return runKinds(std::move(jobs));
}

QCoro::Task<Result<void>> ServerDataApplier::applyServerRows(TextRows rows, Options options) {
  return applyServerRows(ReadRows{std::move(rows)}, std::move(options));
}

struct ServerDataApplier::ReadRows::Ahead {
  std::vector<ReadRow<TagKind::Put>> tags;
  std::vector<ReadRow<ActivityKind::Put>> activities;
  std::vector<ReadRow<KnowledgeKind::Put>> knowledge;
  std::vector<ReadRow<ExceptionKind::Put>> exceptions;
};

std::function<ServerDataApplier::ReadRows()> ServerDataApplier::readAhead(TextRows rows) const {
  return [reading = readAheadInParts(std::move(rows), 1)]() {
    for (const auto& part : reading.parts)
      part();
    return reading.finish();
  };
}

ServerDataApplier::ReadAhead ServerDataApplier::readAheadInParts(TextRows rows, int parts) const {
  // What every part reads from and writes into; each part writes only the rows of its own share.
  struct Reading {
    TextRows rows;
    ReadRows::Ahead ahead;
    std::shared_ptr<const DataTransformer> transformer;
    std::shared_ptr<const ServerWriteRegistry> registry;
  };
  auto reading = std::make_shared<Reading>(Reading{std::move(rows), {}, transformer_, registry_});
  const auto sized = [](const std::optional<std::vector<RowText>>& spans, auto& read) {
    read.resize(spans ? spans->size() : 0);
  };
  sized(reading->rows.tags, reading->ahead.tags);
  sized(reading->rows.activities, reading->ahead.activities);
  sized(reading->rows.knowledge, reading->ahead.knowledge);
  sized(reading->rows.exceptions, reading->ahead.exceptions);
  ReadAhead result;
  parts = std::max(parts, 1);
  for (int part = 0; part < parts; ++part)
    result.parts.emplace_back([reading, part, parts] {
      Reading& r = *reading;
      const QByteArray& text = *r.rows.text;
      const auto share = [&]<typename Kind>(Kind, const std::optional<std::vector<RowText>>& spans,
                                            std::vector<ReadRow<typename Kind::Put>>& read) {
        const size_t count = read.size();
        readKind<Kind>(text, spans, count * size_t(part) / size_t(parts),
                       count * size_t(part + 1) / size_t(parts), *r.transformer, *r.registry, read);
      };
      share(TagKind{}, r.rows.tags, r.ahead.tags);
      share(ActivityKind{}, r.rows.activities, r.ahead.activities);
      share(KnowledgeKind{}, r.rows.knowledge, r.ahead.knowledge);
      share(ExceptionKind{}, r.rows.exceptions, r.ahead.exceptions);
    });
  result.finish = [reading] {
    ReadRows read;
    read.ahead = std::make_shared<ReadRows::Ahead>(std::move(reading->ahead));
    read.rows = std::move(reading->rows);
    return read;
  };
  return result;
}

QCoro::Task<Result<void>> ServerDataApplier::applyServerRows(ReadRows read, Options options) {
  TextRows& rows = read.rows;
  const auto sharedOptions = std::make_shared<const Options>(std::move(options));
  const std::optional<std::vector<RowText>>* last = nullptr;
  for (const auto* kind : {&rows.tags, &rows.activities, &rows.knowledge, &rows.exceptions})
    if (*kind)
      last = kind;

  std::vector<std::function<void(DbContext&)>> jobs;
  ReadRows::Ahead none;
  ReadRows::Ahead& readAhead = read.ahead ? *read.ahead : none;
  auto addKind = [&]<typename Kind>(Kind, std::optional<std::vector<RowText>>& spans,
                                    std::vector<ReadRow<typename Kind::Put>>& early) {
    if (!spans)
      return;
    // Rows read ahead count only when every row of the kind was.
    const bool readAll = early.size() == spans->size();
    auto source = std::make_shared<TextRowSource>(rows.text, std::move(*spans));
    auto ahead = std::make_shared<std::vector<ReadRow<typename Kind::Put>>>(
        readAll ? std::move(early) : std::vector<ReadRow<typename Kind::Put>>());
    jobs.emplace_back([source, ahead, readAll, transformer = transformer_, registry = registry_,
                       options = sharedOptions, now = clock_->now(),
                       isLast = &spans == last](DbContext& context) {
      const ApplyContext c{*transformer, *options, now};
      applyKind<Kind>(context, std::move(*source), c, *registry,
                      isLast ? options->rowsReleased : std::function<void()>(),
                      readAll ? ahead.get() : nullptr);
    });
  };
  addKind(TagKind{}, rows.tags, readAhead.tags);
  addKind(ActivityKind{}, rows.activities, readAhead.activities);
  addKind(KnowledgeKind{}, rows.knowledge, readAhead.knowledge);
  addKind(ExceptionKind{}, rows.exceptions, readAhead.exceptions);
  // The jobs hold the text and the rows read ahead from here on: they go with the last of them.
  rows.text.reset();
  read.ahead.reset();
  return runKinds(std::move(jobs));
}

// One kind after another, each in its own transaction; a failure of the database stops the rest.
QCoro::Task<Result<void>> ServerDataApplier::runKinds(std::vector<std::function<void(DbContext&)>> jobs) {
  const LifetimeGuard guard = lifetime_.guard();
  for (auto& job : jobs) {
    auto call = database_.transaction(std::move(job));
    const Result<void> written = co_await call;
    if (!guard || !written)
      co_return written;
  }
  co_return Result<void>();
}

WireValue ServerDataApplier::rowsForConflicts(const WireValue& data, const QStringList& conflictKeys) {
  WireValue out = WireValue::object();
  if (conflictKeys.isEmpty())
    return out;
  const auto copyKind = [&]<typename Kind>(Kind) {
    const QString prefix = QString::fromLatin1(Kind::kind) + u':';
    std::set<std::string> ids;
    for (const QString& key : conflictKeys) {
      if (key.startsWith(prefix))
        ids.insert(key.mid(prefix.size()).toStdString());
    }
    const WireValue* rows = member(data, Kind::array);
    if (ids.empty() || rows == nullptr || !rows->is_array())
      return;
    WireValue& into = out[Kind::array] = WireValue::array();
    for (const WireValue& row : *rows) {
      const WireValue* id = member(row, "id");
      if (id != nullptr && id->is_string() && ids.contains(id->get_ref<const std::string&>()))
        into.push_back(row);
    }
  };
  copyKind(TagKind{});
  copyKind(ActivityKind{});
  copyKind(KnowledgeKind{});
  copyKind(ExceptionKind{});
  return out;
}

QCoro::Task<Result<ServerDataApplier::ConflictSettlement>> ServerDataApplier::reconcileConflicts(
    WireValue data, QStringList conflictKeys) {
  auto job = [answer = std::make_shared<const WireValue>(std::move(data)), keys = std::move(conflictKeys),
              transformer = transformer_, registry = registry_, now = clock_->now()](DbContext& context) {
    ConflictSettlement settlement;
    for (const QString& key : keys) {
      const qsizetype colon = key.indexOf(u':');
      if (colon < 1)
        continue;
      const QString kind = key.left(colon);
      const QString id = key.mid(colon + 1);
      Settled settled = Settled::neither;
      if (kind == u"tag"_s)
        settled = settleKey<TagKind>(context, id, *answer, *transformer, *registry, now);
      else if (kind == u"activity"_s)
        settled = settleKey<ActivityKind>(context, id, *answer, *transformer, *registry, now);
      else if (kind == u"knowledge"_s)
        settled = settleKey<KnowledgeKind>(context, id, *answer, *transformer, *registry, now);
      else if (kind == u"activity_exception"_s)
        settled = settleKey<ExceptionKind>(context, id, *answer, *transformer, *registry, now);
      if (settled == Settled::retryable)
        settlement.retryable.insert(key);
      else if (settled == Settled::stuck)
        settlement.stuck.insert(key);
    }
    return settlement;
  };
  auto call = database_.transaction(std::move(job));
  co_return co_await call;
}

}  // namespace quelta
