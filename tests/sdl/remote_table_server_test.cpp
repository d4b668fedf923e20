#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/sdl/curl_http.h"
#include "outreach/outreach_fixture.h"
#include "support/local_http_server.h"
#include "support/sheet_json.h"

using lk::test::LocalHttpServer;
using lk::test::text;

namespace {

const std::string kKey = "AIzaFakeKey_for-the-tests-000000000000x";

std::string sheet_id(const std::string& name) {
    std::string id = name;
    id.resize(44, '0');
    return id;
}

struct RemoteTableServer : outreach_test::OutreachFixture {
    // Runs the game with the table answered by `answer` until the request has ended.
    void run(const std::string& name, LocalHttpServer::Answer answer) {
        restart();
        server.route("/v4/spreadsheets/" + sheet_id(name), answer);
        settings.services["remote_table.host"] = server.origin();
        settings.services["remote_table.sheet_id"] = sheet_id(name);
        settings.services["remote_table.key"] = kKey;
        settings.services["remote_table.timeout_seconds"] = "0.5";
        platform->use_http(&http);
        make_scene();
        go_live();
        frames = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            http.poll();
            frame();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (http.in_flight() > 0 && std::chrono::steady_clock::now() < until);
        http.poll();
        run_for(0.1f);
    }
    bool defaults_hold() const {
        return Global::android_ad_slider_cnt == 3 && Global::web_ad_slider_cnt == 5 &&
               !Global::starting_ita_enable && Global::New_BG_Ita_Enable && Global::main_ita_admob &&
               Global::main_RV_admob && Global::game_icon_arr[0] == "Icon_Link";
    }

    LocalHttpServer server;
    lk::sdl::CurlHttp http;
    int frames = 0;
};

TEST_F(RemoteTableServer, GoodAndPartialTablesApplyWhatTheyHold) {
    run("good", {200, "application/json", lk::test::sheet_answer(lk::test::usual_sheet())});
    EXPECT_EQ(Global::android_ad_slider_cnt, 4);
    EXPECT_EQ(Global::web_ad_slider_cnt, 6);
    EXPECT_TRUE(Global::starting_ita_enable);
    EXPECT_EQ(Global::game_link_arr[5], "https://store.example.com/game6");
    auto seen = server.requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_NE(seen[0].find("/v4/spreadsheets/" + sheet_id("good") + "?includeGridData=true&key=" + kKey),
              std::string::npos);

    auto rows = lk::test::usual_sheet();
    rows.resize(8);  // up to the start interstitial switch
    run("partial", {200, "application/json", lk::test::sheet_answer(rows)});
    EXPECT_EQ(Global::android_ad_slider_cnt, 4);
    EXPECT_TRUE(Global::starting_ita_enable);
    EXPECT_TRUE(Global::New_BG_Ita_Enable) << "row 8 is missing: the reading ended before it";
    EXPECT_EQ(Global::game_icon_arr[0], std::nullopt);
    for (auto& line : log->lines)
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << "the access key is never logged: " << line.text;
}

TEST_F(RemoteTableServer, AnswersThatAreNotTheTableChangeNothing) {
    std::string wrong_types = R"({"sheets":[{"data":[{"rowData":[{},{},{},{},{},
        {"values":[{},{"userEnteredValue":"4"}]},{"values":"6"}]}]}]})";
    std::string huge = lk::test::sheet_answer(lk::test::usual_sheet());
    huge.insert(1, "\"padding\":\"" + std::string(2u << 20, 'p') + "\",");
    struct Case {
        const char* name;
        LocalHttpServer::Answer answer;
    };
    const Case cases[] = {
        {"errorpage", {500, "text/html", "<html><body>Server Error</body></html>"}},
        {"forbidden", {403, "application/json", R"({"error":{"code":403,"message":"denied"}})"}},
        {"notjson", {200, "application/json", "this is not json"}},
        {"wrongtypes", {200, "application/json", wrong_types}},
        {"slow", {200, "application/json", lk::test::sheet_answer(lk::test::usual_sheet()), 3000}},
        {"huge", {200, "application/json", huge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.name, c.answer);
        EXPECT_TRUE(defaults_hold());
        EXPECT_EQ(platform->http_.requested.size(), 0u) << "the real client took the request";
        if (std::string(c.name) == "slow") {
            EXPECT_GT(frames, 10) << "play went on while the answer was awaited";
        }
    }
}

}  // namespace
