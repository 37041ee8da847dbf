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
        case Msg::value_at_columns: return "{1}: {2} カラム \"{3}\"";
        case Msg::range_year: return "年の値が範囲外です（翌日に繰り上げた日付の年が 4 桁に入りません）";
        case Msg::range_month: return "月の値が範囲外です（1 から 12）";
        case Msg::range_day: return "日の値が範囲外です（1 から {1}）";
        case Msg::range_hour: return "時の値が範囲外です（0 から 24、24 は 24:00:00 のみ）";
        case Msg::range_minute: return "分の値が範囲外です（0 以上 60 未満）";
        case Msg::range_second: return "秒の値が範囲外です（0 以上 60 未満）";
        case Msg::range_right_ascension: return "赤経の値が範囲外です（0 から 360）";
        case Msg::range_declination: return "赤緯の値が範囲外です（-90 から 90）";
        case Msg::site_undefined: return " 流星発光点の東経(ﾟ),北緯(ﾟ),高度(km)が未定義です。 ENH= ";
        case Msg::kind_undefined: return " どちらの値か未定義です。 1:視輻射点,観測速度  2:補正輻射点,地心速度  :";
        case Msg::apparent_kind: return "視輻射点,観測速度 ({1})";
        case Msg::corrected_kind: return "補正輻射点,地心速度 ({1})";
        case Msg::modern_no_trace: return "MODEL=MODERN: 現代モデルでは途中の値は表示しません（結果の行だけです）。";
        case Msg::bad_instant_modern: return "この日時は現代モデル (MODEL=MODERN) では扱えません。";
        case Msg::site_at_centre: return "ENH= 0 0 0 は、視輻射点,観測速度の場合には使えません。";
        case Msg::zero_geocentric_distance: return "流星の地心距離がゼロなので、天頂引力補正ができません。";
        case Msg::too_slow: return "観測速度が遅すぎて、天頂引力補正ができません。";
        case Msg::least_speed_head: return "観測速度（地球自転速度補正後）は、以下の値以上速い必要があります。";
        case Msg::least_speed: return "最低観測速度=SQRT(2*{1}/流星地心距離)={2} km/sec";
        case Msg::moid_epoch_unavailable: return "DATE= の年 {1} では地球の接触軌道が求められません (MODEL=MODERN)。";
        case Msg::trail_keyword_range: return "{1} の値が範囲外です（{2}）: {3} カラム \"{4}\" →この値は使いません。";
        case Msg::trail_years: return "-4000 から 9999 の整数の年を 2 つ、小さい方から";
        case Msg::trail_da0: return "-5 から 5 AU の 2 つの値、小さい方から";
        case Msg::trail_particles: return "2 から 100000 の整数";
        case Msg::trail_maxdist: return "0 より大きく 1 AU まで";
        case Msg::trail_nongrav: return "1e-8 AU/日^2 単位で -10000 から 10000 の値 1 つ";
        case Msg::trail_epoch_date: return "元期の日付がありえない日付です（YYYYMMDD）";
        case Msg::trail_q: return "近日点距離 q の値が範囲外です（0 より大きい）";
        case Msg::trail_e: return "離心率 e の値が範囲外です（0 以上 1 未満、回帰する軌道）";
        case Msg::trail_i: return "軌道傾斜角 i の値が範囲外です（0 から 180）";
        case Msg::trail_date: return "日付が範囲外です（-4799 年以降）";
        case Msg::trail_needs_keywords: return "この行より前に EJECT= と YEARS= の行が必要です: 8-78 カラムの軌道は計算しません。";
        case Msg::trail_parent_short: return "母天体の軌道の積分が EJECT= の年まで届きません: 8-78 カラムの軌道。";
        case Msg::trail_bad_input: return "母天体の {1} 年の回帰のダストトレイルが計算できません（YEARS= が放出より前か、DA0= で軌道が作れません）: 8-78 カラムの軌道。";
        case Msg::trail_stopped: return "母天体の {1} 年の回帰のダストトレイルの積分が途中で止まりました: 8-78 カラムの軌道。";
        case Msg::trail_no_return: return "EJECT= の年に母天体の近日点通過がありません: 8-78 カラムの軌道。";
        case Msg::ask_mode: return "1:KAT(輻射点,速度→軌道)  2:TKA(軌道→輻射点,速度)";
        case Msg::ask_site: return "流星発光点の東経,北緯,高度（例：140 36.5 100）";
        case Msg::ask_kind: return "1:視輻射点,観測速度  2:補正輻射点,地心速度";
        case Msg::ask_time: return "流星出現時刻（年月日時分秒）（ＵＴ）（例：1983 1 3 18 0 0）";
        case Msg::ask_radiant: return "輻射点赤経,赤緯,速度（例：228 48 47）";
        case Msg::ask_year: return "観測年（例：1989）";
        case Msg::ask_orbit: return "軌道要素 e q ω Ω i （例：0.971 0.589  98.9  45.4 164.2）";
        case Msg::answer_does_not_fit: return "{1}の値 {2} はファイルの {3} カラムに入りません（\"{4}\" になります）。もう一度入力してください。";
        case Msg::answer_out_of_range: return "{1}: {2}。もう一度入力してください。";
        case Msg::cannot_read_file: return "ファイルを読めません: {1}: {2}";
        case Msg::field_year: return "年";
        case Msg::field_month: return "月";
        case Msg::field_day: return "日";
        case Msg::field_hour: return "時";
        case Msg::field_minute: return "分";
        case Msg::field_second: return "秒";
        case Msg::field_right_ascension: return "赤経";
        case Msg::field_declination: return "赤緯";
        case Msg::field_velocity: return "速度";
        case Msg::field_e: return "離心率(e)";
        case Msg::field_q: return "近日点距離(q)";
        case Msg::field_peri: return "近日点引数(ω)";
        case Msg::field_node: return "昇交点黄経(Ω)";
        case Msg::field_i: return "軌道傾斜角(i)";
    }
    return {};
}

}  // namespace kat
