/*
 * Keeps one fixed table of editor commands in English and Russian and turns it into the lists that
 * menus show. buildSlashCommands picks the language, optionally puts a page title entry in front,
 * and copies each row into a self-contained SlashCommand. filterSlashCommands then narrows such a
 * list by what the user typed, without going back to the table. Commands carry just a category
 * value, so headings come separately from slashCategoryTitle. The table is the only shared state
 * and is constant once built.
 */
#include "features/knowledge_base/presentation/slash_commands.h"

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// One table entry with both languages side by side. Rows are filled by position, so adding or
// moving a field means changing every row, and two neighbouring strings swapped by mistake would
// still compile.
struct Row {
  SlashCategory category;
  // The text fields are bare pointers to UTF-16 literals, which last as long as the program. They
  // must be null-terminated and not null, because buildSlashCommands reads them without a length.
  const char16_t* icon;
  const char16_t* labelEn;
  const char16_t* labelRu;
  const char16_t* descriptionEn;
  const char16_t* descriptionRu;
  // English and Russian search words share one list, so a command can be found in either language
  // whichever one the menu shows: "h1" finds "Заголовок 1" too.
  QStringList keywords;
  // Each row sets either kind or insert and leaves the other as {}. A new row must do the same to
  // keep the one-effect rule of SlashCommand.
  std::optional<TextBlockType> kind;
  std::optional<InsertBlockType> insert;
};

// Row order is the menu order, and rows of one category stand together. Neither the insert type
// nor the label identifies a row: "Database" and "Table view" both insert I::database, and "Table"
// and "Table view" share the Russian label "Таблица".
const QList<Row>& rows() {
  using K = TextBlockType;
  using I = InsertBlockType;
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and the keyword strings are made once.
  static const QList<Row> table{
      {SlashCategory::basic,
       u"text_fields",
       u"Plain paragraph",
       u"Обычный параграф",
       u"Plain paragraph",
       u"Обычный параграф",
       {u"text"_s, u"paragraph"_s, u"p"_s, u"текст"_s},
       K::paragraph,
       {}},
      {SlashCategory::basic,
       u"title",
       u"Heading 1",
       u"Заголовок 1",
       u"Large heading",
       u"Большой заголовок",
       {u"h1"_s, u"heading1"_s, u"заголовок"_s},
       K::heading1,
       {}},
      {SlashCategory::basic,
       u"title",
       u"Heading 2",
       u"Заголовок 2",
       u"Medium heading",
       u"Средний заголовок",
       {u"h2"_s, u"heading2"_s, u"заголовок"_s},
       K::heading2,
       {}},
      {SlashCategory::basic,
       u"title",
       u"Heading 3",
       u"Заголовок 3",
       u"Small heading",
       u"Маленький заголовок",
       {u"h3"_s, u"heading3"_s, u"заголовок"_s},
       K::heading3,
       {}},
      {SlashCategory::basic,
       u"check_box_outlined",
       u"Checkbox",
       u"Чекбокс",
       u"Task list",
       u"Список задач",
       {u"checkbox"_s, u"todo"_s, u"task"_s, u"чекбокс"_s, u"задача"_s},
       K::checkbox,
       {}},
      {SlashCategory::basic,
       u"circle",
       u"Bullet list",
       u"Маркированный список",
       u"Bullet list",
       u"Маркированный список",
       {u"bullet"_s, u"ul"_s, u"list"_s, u"список"_s},
       K::bulletList,
       {}},
      {SlashCategory::basic,
       u"format_list_numbered",
       u"Numbered list",
       u"Список с номерами",
       u"Numbered list",
       u"Список с номерами",
       {u"numbered"_s, u"ol"_s, u"list"_s, u"список"_s},
       K::numberedList,
       {}},
      {SlashCategory::basic,
       u"format_quote",
       u"Quote",
       u"Цитата",
       u"Quote block",
       u"Блок цитаты",
       {u"quote"_s, u"цитата"_s},
       K::quote,
       {}},
      {SlashCategory::basic,
       u"arrow_right",
       u"Toggle list",
       u"Список-переключатель",
       u"Collapsible content",
       u"Сворачиваемое содержимое",
       {u"toggle"_s, u"collapse"_s, u"collapsible"_s, u"dropdown"_s, u"accordion"_s, u"переключатель"_s,
        u"свернуть"_s, u"список"_s},
       {},
       I::toggle},
      {SlashCategory::media,
       u"table_chart_outlined",
       u"Table",
       u"Таблица",
       u"Insert table",
       u"Вставить таблицу",
       {u"table"_s, u"таблица"_s},
       {},
       I::table},
      {SlashCategory::media,
       u"grid_on",
       u"Database",
       u"База данных",
       u"Table of pages with typed properties",
       u"Таблица страниц с типизированными свойствами",
       {u"database"_s, u"db"_s, u"grid"_s, u"properties"_s, u"база данных"_s, u"бд"_s, u"база"_s},
       {},
       I::database},
      {SlashCategory::media,
       u"table_rows_outlined",
       u"Table view",
       u"Таблица",
       u"Database shown as a table",
       u"База данных в виде таблицы",
       {u"table view"_s, u"grid"_s, u"таблица"_s, u"табличный вид"_s},
       {},
       I::database},
      {SlashCategory::media,
       u"view_timeline_outlined",
       u"Timeline",
       u"Таймлайн",
       u"Database shown on a time axis",
       u"База данных на оси времени",
       {u"timeline"_s, u"time"_s, u"calendar"_s, u"schedule"_s, u"таймлайн"_s, u"время"_s, u"календарь"_s,
        u"расписание"_s},
       {},
       I::databaseTimeline},
      {SlashCategory::media,
       u"view_carousel_outlined",
       u"Gallery",
       u"Галерея",
       u"Database shown as cards",
       u"База данных в виде карточек",
       {u"gallery"_s, u"cards"_s, u"grid"_s, u"галерея"_s, u"карточки"_s},
       {},
       I::databaseGallery},
      {SlashCategory::media,
       u"image_outlined",
       u"Image",
       u"Изображение",
       u"Insert photo",
       u"Вставить фото",
       {u"image"_s, u"photo"_s, u"picture"_s, u"изображение"_s, u"фото"_s, u"картинка"_s},
       {},
       I::image},
      {SlashCategory::media,
       u"view_kanban_outlined",
       u"Board",
       u"Доска",
       u"Board with columns and cards",
       u"Доска со столбцами и карточками",
       {u"kanban"_s, u"board"_s, u"доска"_s, u"database"_s, u"база"_s},
       {},
       I::databaseBoard},
      {SlashCategory::media,
       u"description_outlined",
       u"Sub-page",
       u"Вложенная страница",
       u"A page inside this page",
       u"Страница внутри этой страницы",
       {u"page"_s, u"subpage"_s, u"sub-page"_s, u"страница"_s, u"вложенная"_s},
       {},
       I::subPage},
      {SlashCategory::media,
       u"code",
       u"Code",
       u"Код",
       u"Code block",
       u"Блок кода",
       {u"code"_s, u"код"_s},
       {},
       I::code},
      {SlashCategory::media,
       u"horizontal_rule",
       u"Divider",
       u"Разделитель",
       u"Horizontal rule",
       u"Горизонтальная линия",
       {u"divider"_s, u"separator"_s, u"разделитель"_s},
       {},
       I::divider},
      {SlashCategory::callouts,
       u"info_outline",
       u"Callout: Info",
       u"Callout: Информация",
       u"Info block",
       u"Информационный блок",
       {u"callout"_s, u"info"_s, u"информация"_s},
       {},
       I::calloutInfo},
      {SlashCategory::callouts,
       u"warning_amber_outlined",
       u"Callout: Warning",
       u"Callout: Предупреждение",
       u"Warning block",
       u"Блок предупреждения",
       {u"callout"_s, u"warning"_s, u"предупреждение"_s},
       {},
       I::calloutWarning},
      {SlashCategory::callouts,
       u"check_circle_outline",
       u"Callout: Success",
       u"Callout: Успех",
       u"Success block",
       u"Блок успеха",
       {u"callout"_s, u"success"_s, u"успех"_s},
       {},
       I::calloutSuccess},
      {SlashCategory::callouts,
       u"error_outline",
       u"Callout: Error",
       u"Callout: Ошибка",
       u"Error block",
       u"Блок ошибки",
       {u"callout"_s, u"error"_s, u"ошибка"_s},
       {},
       I::calloutError},
  };
  return table;
}

}  // namespace

// The switch has no default, so a compiler with switch warnings on can point here when a category
// is added without a title.
QString slashCategoryTitle(SlashCategory category, bool russian) {
  switch (category) {
    case SlashCategory::basic:
      return russian ? u"Основные"_s : u"Basic"_s;
    case SlashCategory::media:
      return russian ? u"Медиа и данные"_s : u"Media & data"_s;
    case SlashCategory::callouts:
      return russian ? u"Выноски"_s : u"Callouts"_s;
  }
  // Reached just for a value outside the enumerators; the caller then gets a null string.
  return {};
}

// The language is fixed into the strings at this point, so switching language means building the
// list again.
QList<SlashCommand> buildSlashCommands(bool russian, bool showPageTitle) {
  QList<SlashCommand> commands;
  // The extra slot is for the page title, so appending never has to reallocate; without the title
  // it stays unused.
  commands.reserve(rows().size() + 1);
  if (showPageTitle) {
    // This entry is made by hand because Row has no field for the page title flag. Its category
    // keeps the default, basic, which puts it in the same group as the text kinds that follow.
    SlashCommand title;
    title.icon = u"title"_s;
    title.label = russian ? u"Название страницы"_s : u"Page title"_s;
    title.description = russian ? u"Крупный заголовок, закреплённый вверху страницы"_s
                                : u"Large title pinned to the top of the page"_s;
    title.keywords = {u"page title"_s,         u"title"_s, u"name"_s, u"название"_s,
                      u"заголовок страницы"_s, u"имя"_s};
    // The flag is this command's whole effect: both optional block types stay empty, so code that
    // runs commands has to check it as well.
    title.isPageTitle = true;
    commands.append(title);
  }
  for (const Row& row : rows()) {
    SlashCommand command;
    // fromUtf16 copies the characters up to the terminating null, so the command owns its text and
    // does not point into the table.
    command.icon = QString::fromUtf16(row.icon);
    command.label = QString::fromUtf16(russian ? row.labelRu : row.labelEn);
    command.description = QString::fromUtf16(russian ? row.descriptionRu : row.descriptionEn);
    command.keywords = row.keywords;
    command.category = row.category;
    // An empty optional is copied as empty, so whichever of the two holds a value tells what the
    // command does.
    command.textBlockType = row.kind;
    command.insertBlockType = row.insert;
    commands.append(command);
  }
  return commands;
}

// Descriptions and category titles are not searched: "typed" finds nothing, although the Database
// description contains it. A query " H1 " becomes "h1", misses the label "heading 1" because of
// its space, and matches through the keyword "h1".
QList<SlashCommand> filterSlashCommands(const QList<SlashCommand>& commands, const QString& query) {
  const QString needle = query.trimmed().toLower();
  // An empty needle is contained in any string, so the loop would keep everything anyway.
  // Returning early shares the list's data instead of copying command by command.
  if (needle.isEmpty()) {
    return commands;
  }
  QList<SlashCommand> kept;
  for (const SlashCommand& command : commands) {
    // The label is in the language the list was built with; words of the other language match
    // through the keywords.
    bool match = command.label.toLower().contains(needle);
    // The loop is skipped when the label matched and stops at the first keyword that does.
    // Matching is by substring, not whole word: "ol" keeps "Numbered list" through its own keyword
    // and also "Toggle list", since "collapse" contains it.
    for (qsizetype i = 0; !match && i < command.keywords.size(); ++i) {
      match = command.keywords[i].toLower().contains(needle);
    }
    if (match) {
      kept.append(command);
    }
  }
  return kept;
}

}  // namespace quelta
