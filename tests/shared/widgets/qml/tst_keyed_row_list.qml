import QtQuick
import QtTest
import Quelta.Shared

// A new list of records keeps the delegates of the rows that stay: an edit updates its row in place, a
// move moves it, and only added rows get new delegates.
Item {
    id: root
    width: 200
    height: 200

    KeyedRowList {
        id: rows
        keyFields: ["id", "kind"]
    }
    Column {
        Repeater {
            id: repeater
            model: rows
            delegate: Text {
                required property var row
                text: row.title
            }
        }
    }

    TestCase {
        name: "KeyedRowList"
        when: windowShown

        function titles() {
            const list = []
            for (let i = 0; i < repeater.count; ++i)
                list.push(repeater.itemAt(i).text)
            return list
        }

        function test_rows_change_in_place() {
            rows.rows = [{ id: "a", kind: "child", title: "A" }, { id: "b", kind: "child", title: "B" },
                         { id: "a", kind: "related", title: "A again" }]
            compare(titles(), ["A", "B", "A again"])
            const a = repeater.itemAt(0)
            const b = repeater.itemAt(1)
            const related = repeater.itemAt(2)

            rows.rows = [{ id: "b", kind: "child", title: "B" }, { id: "a", kind: "child", title: "A renamed" },
                         { id: "a", kind: "related", title: "A again" }, { id: "c", kind: "child", title: "C" }]
            compare(titles(), ["B", "A renamed", "A again", "C"])
            verify(repeater.itemAt(0) === b)
            verify(repeater.itemAt(1) === a)
            verify(repeater.itemAt(2) === related)
            compare(rows.count, 4)

            rows.rows = [{ id: "a", kind: "related", title: "A again" }]
            compare(titles(), ["A again"])
            verify(repeater.itemAt(0) === related)
            rows.rows = []
            compare(repeater.count, 0)
        }
    }
}
