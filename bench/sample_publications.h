/*
 * Builds publication records whose fields depend on nothing but the id, so repeated calls give
 * equal lists that benchmarks can compare, reconcile or store as a feed.
 */
#pragma once
// Realistic publication records for the benchmarks.

#include "core/json.h"

#include <string>

namespace torvan::bench {

// Types rotate by id: 3 is a vacancy, 4 a question, 5 a listing. Titles repeat after 400 ids,
// while price and author id stay distinct.
inline Json record(qint64 id) {
    Json item;
    item["id"] = id;
    item["type"] = id % 3 == 0 ? "vacancy" : (id % 3 == 1 ? "question" : "listing");
    item["title"] = "Сварка трубопровода Ду" + std::to_string(100 + id % 400) + " на объекте заказчика";
    item["body"] = "Требуется сварщик НАКС на монтаж трубопроводов, вахта 60/30, проживание за счёт работодателя.";
    item["city"] = "Екатеринбург";
    item["price"] = 85000 + id;
    item["attributes"] = {{"specialist_type", "Сварщик"}, {"welding_methods", Json::array({"РД", "РАД"})}};
    item["company"] = {{"id", 9}, {"name", "СтальМонтаж"}};
    item["contact_phone"] = "+7 900 000-00-00";
    item["author"] = {{"id", 1000 + id}, {"display_name", "Иван Петров"}, {"is_official", id % 10 == 0}};
    item["answer_count"] = id % 7;
    item["published_at"] = "2026-12-14T19:00:00Z";
    return item;
}

// Records with the ids 1..count.
inline JsonList records(int count) {
    // The record at index i has id i + 1, so items[250] is id 251. A count of 0 gives an empty
    // list.
    JsonList list;
    list.reserve(static_cast<std::size_t>(count));
    for (int id = 1; id <= count; ++id) list.push_back(record(id));
    return list;
}

}  // namespace torvan::bench
