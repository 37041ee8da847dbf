// catalogue_ja: the console's texts in Japanese, the classic texts of the
// program byte for byte (shown in Shift-JIS). One entry per Msg of
// catalogue.h; the English ones are in catalogue_en.cpp.
#include "catalogue.h"

namespace kat {

std::string_view japanese_text(Msg id) {
    switch (id) {
        case Msg::prompt: return " ﾌｧｲﾙ名  0:データ手入力  ?:説明  :";
        case Msg::help_pause: return " Enterで続き :";
        case Msg::not_a_number: return "数値として読めません: ファイル {1} {2} 行目 {3} カラム \"{4}\" →プログラム終了。";
        case Msg::answer_not_a_number: return "数値として読めません: 入力 \"{1}\" →プログラム終了。";
        case Msg::answer_too_long: return "入力が長すぎるため受け付けません（{1} バイトまで）。";
        case Msg::input_ended: return "入力が終わったため、答えを読めません。→プログラム終了。";
        case Msg::line_problem: return "ファイル {1} {2} 行目: {3}";
        case Msg::model_value: return "MODEL= の値は 7 カラムからの MODERN か CLASSIC です: {1} カラム \"{2}\" →計算モデルは変わりません。";
        case Msg::output_same_as_input: return "出力ファイル名が入力ファイル名と同じになるため処理しません: {1}";
        case Msg::cannot_create_output: return "出力ファイルを作成できません: {1} ({2})";
        case Msg::repeated_output:
            return "出力ファイル {1} は、この実行で入力ファイル {2} の結果を書いたばかりです。入力ファイル {3} の結果で置き換えないよう、処理しません。";
        case Msg::utf8_notice: return "注意: ファイル {1} は UTF-8 で書かれているため、Shift-JIS に変換して読みます。";
        case Msg::cannot_write_output: return "出力ファイルに書き込めません: {1} ({2})";
        case Msg::long_lines:
            return "注意: ファイル {1} には 78 カラムを超える行が {2} 行あります（最初は {3} 行目）。79 カラム以降は読まれていません。";
        case Msg::read_write_failed: return "ファイルの読み書きに失敗しました: {1} ({2})";
        case Msg::cannot_open_input: return "入力ファイルを開けません: {1} ({2})";
        case Msg::empty_input: return "入力ファイルが空です: {1}";
        case Msg::cannot_create_file: return "ファイルを作成できません: {1} ({2})";
        case Msg::summary: return "集計: {1} 読んだ行 {2}、結果の行 {3}、そのまま写した行 {4}、結果のないデータ行 {5}";
        case Msg::summary_first: return "（最初は {1} 行目）";
        case Msg::summary_bad_keywords: return "、値の誤ったキーワード行 {1}";
        case Msg::bad_utf8_line: return "UTF-8 のファイルとして読めない文字があります。→このファイルの処理を中止します。";
        case Msg::progress_lines: return "処理した行 {1}{2}、毎秒 {3} 行";
        case Msg::progress_share: return " ({1}%)";
        case Msg::progress_left: return "、残り約 {1}";
        case Msg::progress_trail: return "トレイル {1}/{2}、流星体 {3}/{4}、毎秒 {5} 個";
        case Msg::summary_elapsed: return "、経過時間 {1}";
        case Msg::duration_seconds: return "{1} 秒";
        case Msg::duration_minutes: return "{1} 分 {2} 秒";
        case Msg::duration_hours: return "{1} 時間 {2} 分";
        case Msg::value_at_columns: return "{1}: {2} カラム \"{3}\"";
        case Msg::range_year: return "年の値が範囲外です（翌日に繰り上げた日付の年が 4 桁に入りません）";
        case Msg::range_month: return "月の値が範囲外です（1 から 12）";
        case Msg::range_day: return "日の値が範囲外です（1 から {1}）";
        case Msg::range_hour: return "時の値が範囲外です（0 から 24、24 は 24:00:00 のみ）";
        case Msg::range_minute: return "分の値が範囲外です（0 以上 60 未満）";
        case Msg::range_second: return "秒の値が範囲外です（0 以上 60 未満）";
        case Msg::range_right_ascension: return "赤経の値が範囲外です（0 から 360）";
        case Msg::range_declination: return "赤緯の値が範囲外です（-90 から 90）";
    }
    return {};
}

}  // namespace kat
