// catalogue_ja: the console's texts in Japanese, the classic texts of the
// program byte for byte (shown in Shift-JIS). One entry per Msg of
// catalogue.h; the English ones are in catalogue_en.cpp.
#include "catalogue.h"

namespace kat {

// Turns a message id into its Japanese wording by a plain switch over string literals. The views
// point at storage that lives as long as the program, so a caller may keep them and owns nothing.
// Marks such as {1} are returned unfilled; the words around them fix what each number means, so a
// rewording may move a mark but must not renumber it. Some entries are whole messages, others are
// pieces made to be joined. An id with no case drops out of the switch and gives an empty view.
std::string_view japanese_text(Msg id) {
    switch (id) {
        // The half-width kana take one screen column each where full-width kana take two, so
        // swapping them changes the width of the line. The leading space and the final colon
        // belong to the prompt, and no newline is included, so the answer can be typed on the same
        // line. The usage text repeats the keys 0 and ?, and must agree with this one.
        case Msg::prompt: return " ﾌｧｲﾙ名  0:データ手入力  ?:説明  :";
        case Msg::help_pause: return " Enterで続き :";
        // Marks in order: file, line number, column, and the text that was found there, in quotes.
        // The next entry is the counterpart for a typed answer, which has no file or position to
        // name and so uses {1} for the text itself.
        case Msg::not_a_number: return "数値として読めません: ファイル {1} {2} 行目 {3} カラム \"{4}\" →プログラム終了。";
        case Msg::answer_not_a_number: return "数値として読めません: 入力 \"{1}\" →プログラム終了。";
        // The limit is stated in bytes, not characters. A full-width character takes two bytes in
        // Shift-JIS and three in UTF-8, so a Japanese answer reaches the limit with fewer
        // characters than an ASCII one.
        case Msg::answer_too_long: return "入力が長すぎるため受け付けません（{1} バイトまで）。";
        case Msg::input_ended: return "入力が終わったため、答えを読めません。→プログラム終了。";
        case Msg::line_problem: return "ファイル {1} {2} 行目: {3}";
        // The value starts at column 7 because MODEL= itself fills columns 1 to 6. The wording
        // promises that a wrong value leaves the current model in force, which help page 7 also
        // says.
        case Msg::model_value: return "MODEL= の値は 7 カラムからの MODERN か CLASSIC です: {1} カラム \"{2}\" →計算モデルは変わりません。";
        case Msg::output_same_as_input: return "出力ファイル名が入力ファイル名と同じになるため処理しません: {1}";
        case Msg::cannot_create_output: return "出力ファイルを作成できません: {1} ({2})";
        // {1} is the output name, {2} the input whose result was just written there in this run,
        // and {3} the input now being refused. Swapping {2} and {3} would tell the user that the
        // wrong file was skipped. The replaced_other_input entry uses the same order for the
        // opposite outcome, where the result of {3} did take the place of that of {2}.
        case Msg::repeated_output:
            return "出力ファイル {1} は、この実行で入力ファイル {2} の結果を書いたばかりです。入力ファイル {3} の結果で置き換えないよう、処理しません。";
        case Msg::utf8_notice: return "注意: ファイル {1} は UTF-8 で書かれているため、Shift-JIS に変換して読みます。";
        case Msg::cannot_write_output: return "出力ファイルに書き込めません: {1} ({2})";
        // The 78 and 79 are part of the wording, not marks, so they must change together with the
        // width that is read. The formats on help pages 4 and 9 end exactly at column 78: the last
        // orbit angle there has its final digit in that column.
        case Msg::long_lines:
            return "注意: ファイル {1} には 78 カラムを超える行が {2} 行あります（最初は {3} 行目）。79 カラム以降は読まれていません。";
        case Msg::read_write_failed: return "ファイルの読み書きに失敗しました: {1} ({2})";
        case Msg::cannot_open_input: return "入力ファイルを開けません: {1} ({2})";
        case Msg::empty_input: return "入力ファイルが空です: {1}";
        case Msg::cannot_create_file: return "ファイルを作成できません: {1} ({2})";
        // The break inside the message is followed by a space, so the second line is indented
        // under the first. Other two-line notices below do the same. The text ends without a
        // newline, which the printing side has to supply.
        case Msg::output_not_written:
            return "答えが得られずに処理が終わったため、出力ファイル {1} は書いていません\n （元のファイルはそのままです）。";
        case Msg::replaced_other_input:
            return "注意: 出力ファイル {1} にあった入力ファイル {2} の結果を、\n {3} の結果で置き換えました。";
        case Msg::leftover_removed: return "注意: 終わらなかった以前の実行が残した一時ファイル {1} を削除しました。";
        case Msg::leftover_kept: return "注意: 以前の実行が残したと思われる一時ファイル {1} を\n 削除できませんでした（{2}）。";
        // {1} is the reason, {2} the number of jobs asked for and {3} the number really used, for
        // example 16 asked and 9 used. The trail version after it has no mark for the number used
        // and says just that it is fewer than {1}.
        case Msg::fewer_threads:
            return "注意: スレッドを作れません（{1}）。\n 指定された {2} ジョブのところ、{3} ジョブで計算します。";
        case Msg::trail_fewer_threads:
            return "注意: スレッドを作れないため、ダストトレイルは\n 指定された {1} ジョブより少ないスレッドで計算します。";
        // Start of a closing line that is built from pieces. The later summary entries open with a
        // Japanese comma or a bracket, so they can be attached directly with no separator. With
        // two bad keyword lines, for instance, the text runs on as "、値の誤ったキーワード行 2". A full stop
        // or newline at the end of this entry would break that joining.
        case Msg::summary: return "集計: {1} 読んだ行 {2}、結果の行 {3}、そのまま写した行 {4}、結果のないデータ行 {5}";
        case Msg::summary_first: return "（最初は {1} 行目）";
        case Msg::summary_bad_keywords: return "、値の誤ったキーワード行 {1}";
        case Msg::bad_utf8_line: return "UTF-8 のファイルとして読めない文字があります。→このファイルの処理を中止します。";
        // {2} stands directly against {1} so that the share text below, which brings its own
        // leading space, can go there: 400 lines at 40 percent read "処理した行 400 (40%)、毎秒 ...". With
        // an empty {2} the sentence still closes up without a stray blank.
        case Msg::progress_lines: return "処理した行 {1}{2}、毎秒 {3} 行";
        case Msg::progress_share: return " ({1}%)";
        case Msg::progress_left: return "、残り約 {1}";
        case Msg::progress_trail: return "トレイル {1}/{2}、流星体 {3}/{4}、毎秒 {5} 個";
        case Msg::summary_elapsed: return "、経過時間 {1}";
        // The three durations drop the smaller unit as the time grows. 75 seconds fits the second
        // form as 1 分 15 秒, while 3725 seconds fits the third as 1 時間 2 分, its last 5 seconds
        // having no place. They carry no punctuation, so they fit behind the remaining-time and
        // elapsed-time pieces.
        case Msg::duration_seconds: return "{1} 秒";
        case Msg::duration_minutes: return "{1} 分 {2} 秒";
        case Msg::duration_hours: return "{1} 時間 {2} 分";
        case Msg::shower_list_missing: return "IAU MDC 流星群リストが見つかりません:{1}（--shower-list=ファイル で指定）";
        case Msg::shower_list_unreadable: return "流星群リストを読めません: {1} ({2})";
        case Msg::shower_list_long_line: return "流星群リスト {1} {2} 行目が長すぎます（{3} バイトまで）。";
        case Msg::shower_list_field: return "流星群リスト {1} {2} 行目のフィールド {3} が IAU MDC の書式ではありません: \"{4}\"";
        // Separate from an unreadable list: the file can be read and still hold no solution with
        // all five elements q, e, i, ω and Ω, which leaves nothing to compare an orbit with.
        case Msg::shower_list_empty: return "流星群リスト {1} には、軌道要素（q, e, i, ω, Ω）のそろった解がありません。";
        // Precession moves the equinox by about 50.3 arcseconds a year, so between 1950.0 and
        // J2000.0 the node shifts by roughly 0.7 degrees. Comparing elements across the two
        // equinoxes would mix that shift into the distance between the orbits.
        case Msg::shower_equinox_1950: return "軌道要素が 1950.0 分点のため、J2000.0 の流星群リストとは比べません。";
        case Msg::shower_not_a_number: return "数値として読めません: {1} カラム \"{2}\" →この行は比べません。";
        // Parabolic and hyperbolic orbits are not excluded by this wording; it names just q at or
        // below 0 and a negative e. The limit for a trail's parent further down is stricter, since
        // that body has to come back.
        case Msg::shower_bad_orbit: return "軌道として使えません（q が 0 以下か e が負）。";
        case Msg::shower_summary: return "集計: {1} 軌道の行 {2}、流星群あり {3}、流星群なし {4}、比べられなかった行 {5}";
        // Frame that puts a position after a problem. {1} suits the range texts that follow, which
        // is why they end without a full stop. A month of 13 gives "月の値が範囲外です（1 から 12）: 12 カラム
        // "13"", column 12 being where the month starts in a date that occupies columns 8 to 15.
        // The next entry adds the line number in front of the column.
        case Msg::value_at_columns: return "{1}: {2} カラム \"{3}\"";
        case Msg::value_at_line_columns: return "{1}: {2} 行目 {3} カラム \"{4}\"";
        // The case in brackets comes from 24:00:00, which belongs to the next day. 9999 December
        // 31 at 24:00:00 becomes January 1 of 10000, a five-digit year that has no room in the
        // four-digit field.
        case Msg::range_year: return "年の値が範囲外です（翌日に繰り上げた日付の年が 4 桁に入りません）";
        case Msg::range_month: return "月の値が範囲外です（1 から 12）";
        // The {1} here is the last day of the month concerned, such as 28 for February 1983. It
        // has to be filled before the text is placed in a frame, because the frames use {1} for
        // something else.
        case Msg::range_day: return "日の値が範囲外です（1 から {1}）";
        case Msg::range_hour: return "時の値が範囲外です（0 から 24、24 は 24:00:00 のみ）";
        case Msg::range_minute: return "分の値が範囲外です（0 以上 60 未満）";
        // Sixty itself is outside the range, so a leap second written as 23:59:60 falls under this
        // message, while 59.9 is within it.
        case Msg::range_second: return "秒の値が範囲外です（0 以上 60 未満）";
        case Msg::range_right_ascension: return "赤経の値が範囲外です（0 から 360）";
        case Msg::range_declination: return "赤緯の値が範囲外です（-90 から 90）";
        case Msg::site_undefined: return " 流星発光点の東経(ﾟ),北緯(ﾟ),高度(km)が未定義です。 ENH= ";
        // The numbers 1 and 2 must keep the same meaning here and in ask_kind, which offers the
        // same choice when data are typed in. This one ends in a colon for an answer on the same
        // line; the other does not.
        case Msg::kind_undefined: return " どちらの値か未定義です。 1:視輻射点,観測速度  2:補正輻射点,地心速度  :";
        case Msg::apparent_kind: return "視輻射点,観測速度 ({1})";
        case Msg::corrected_kind: return "補正輻射点,地心速度 ({1})";
        case Msg::modern_no_trace: return "MODEL=MODERN: 現代モデルでは途中の値は表示しません（結果の行だけです）。";
        case Msg::bad_instant_modern: return "この日時は現代モデル (MODEL=MODERN) では扱えません。";
        case Msg::bad_instant: return "日時の値が範囲外なので、計算できません。";
        case Msg::bad_radiant: return "輻射点の値が範囲外なので、計算できません。";
        case Msg::bad_speed: return "速度が負の値なので、計算できません。";
        case Msg::bad_site: return "観測地 (ENH=) の値が範囲外なので、計算できません。";
        // Zeros for the site stand for the centre of the Earth, as help page 1 explains. That
        // works for a corrected radiant and geocentric speed, but an observed radiant needs a real
        // place: the corrections for the Earth's rotation and for zenith attraction both depend on
        // it.
        case Msg::site_at_centre: return "ENH= 0 0 0 は、視輻射点,観測速度の場合には使えません。";
        case Msg::zero_geocentric_distance: return "流星の地心距離がゼロなので、天頂引力補正ができません。";
        case Msg::too_slow: return "観測速度が遅すぎて、天頂引力補正ができません。";
        case Msg::least_speed_head: return "観測速度（地球自転速度補正後）は、以下の値以上速い必要があります。";
        // Escape speed at the meteor's distance from the Earth's centre. {1} is the gravitational
        // constant times the Earth's mass and {2} the result. With 398600 km^3/s^2 and a distance
        // of 6478 km, the root of 2*398600/6478 is about 11.09 km/sec. A slower meteor would leave
        // a negative square for the geocentric speed. The entry before this one is its heading.
        case Msg::least_speed: return "最低観測速度=SQRT(2*{1}/流星地心距離)={2} km/sec";
        case Msg::moid_epoch_unavailable: return "DATE= の年 {1} では地球の接触軌道が求められません (MODEL=MODERN)。";
        // {1} is the keyword and {2} the allowed range, for which the five entries below are
        // worded as bare phrases to fit inside the brackets. A refused MAXDIST reads "（0 より大きく 1
        // AU まで）". The closing words say that the value is not used.
        case Msg::trail_keyword_range: return "{1} の値が範囲外です（{2}）: {3} カラム \"{4}\" →この値は使いません。";
        case Msg::trail_years: return "-4000 から 9999 の整数の年を 2 つ、小さい方から";
        case Msg::trail_da0: return "-5 から 5 AU の 2 つの値、小さい方から";
        case Msg::trail_particles: return "2 から 100000 の整数";
        case Msg::trail_maxdist: return "0 より大きく 1 AU まで";
        case Msg::trail_nongrav: return "1e-8 AU/日^2 単位で -10000 から 10000 の値 1 つ";
        case Msg::trail_epoch_date: return "元期の日付がありえない日付です（YYYYMMDD）";
        case Msg::trail_q: return "近日点距離 q の値が範囲外です（0 より大きい）";
        // An eccentricity below 1 is needed for a period. The orbit on help page 9 has q 0.9764279
        // and e 0.9055527, so its semi-major axis q/(1-e) is about 10.34 AU and it returns after
        // some 33.2 years. At e = 1 the division has no finite result.
        case Msg::trail_e: return "離心率 e の値が範囲外です（0 以上 1 未満、回帰する軌道）";
        case Msg::trail_i: return "軌道傾斜角 i の値が範囲外です（0 から 180）";
        // The year -4799 is also the earliest one that ERFA's calendar conversion accepts. It is a
        // wider limit than the -4000 allowed for the year keywords, so the two texts should not be
        // merged.
        case Msg::trail_date: return "日付が範囲外です（-4799 年以降）";
        // Keywords act on the rows below them, so the order in the file matters: an orbit placed
        // above EJECT= or YEARS= is not computed. Columns 8-78 are the whole span of the orbit
        // row, from the perihelion date to the last digit of i.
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
        // The order is e q ω Ω i, matching the columns of the TKA table, whereas a TRAIL row has q
        // before e. Changing the order in the wording alone would make users type swapped values.
        // The example agrees with help page 4: 0.589/(1-0.971) is about 20.3, the semi-major axis
        // printed there.
        case Msg::ask_orbit: return "軌道要素 e q ω Ω i （例：0.971 0.589  98.9  45.4 164.2）";
        // {1} takes a field name from the entries below, directly followed by の値, so those names
        // carry no trailing space. {2} is the value typed, {3} the columns meant for it and {4}
        // what would end up in them, so the user sees how the number would be spoiled.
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
        // Help pages carry their own line breaks and blank lines. Pages 3 and 7 end in a ruled
        // line without a newline, while the other seven end with one, so the printing side cannot
        // treat the page ends alike. The empty literal at the end of several pages adds nothing to
        // the text.
        case Msg::help_page_1:
            return "\n"
                   "         ［輻射点(K)と速度(A)から軌道(T)を求めるプログラム：ＫＡＴ］\n"
                   "\n"
                   "1)このプログラムは、視輻射点,観測速度 または 補正輻射点,地心速度 から軌道要素\n"
                   "　を求めます。\n"
                   "2)視輻射点,観測速度のときは、地球の自転の補正、天頂引力の補正を行い、補正輻射\n"
                   "　点,地心速度を求めてから、軌道要素を求めます。\n"
                   "3)輻射点,速度の他に、流星出現時刻、流星発光点の東経,北緯,高度が必要です。全て\n"
                   "　ファイルで入力してください。\n"
                   "4)ファイルの作成方法が分らない場合は、「データ手入力」を選んでください。質問に\n"
                   "　答えていくとファイルが自動作成されます。\n"
                   "\n"
                   "1)軌道データより前の行で、 ENH= に続けて、流星発光点の東経(ﾟ),北緯(ﾟ),高度(km)\n"
                   "　を入力してください。（ﾌﾘｰﾌｫｰﾏｯﾄです）。\n"
                   "2) ENH は、おおよその値でかまいません。\n"
                   "3) ENH は、流星ごとに変更可能です。\n"
                   "4)補正輻射点,地心速度のときは、ENH= 0 0 0 とすると、地球中心に対する軌道要素を\n"
                   "　求めます。視輻射点,観測速度のときは、必ず ENH の値が必要です。\n"
                   "";
        // The column figures can be checked on the sample row: a six-character ID and a blank put
        // the date at 8 to 15 and the time at 17 to 22, and the decimal points of 229.1, 48.1 and
        // 44.8 fall on 27, 33 and 42. A point at 16 instead marks a fraction of a day, so 18h
        // becomes .750000. Shifting any blank in the sample makes it contradict its own ruler.
        case Msg::help_page_2:
            return "\n"
                   "1)以下のフォーマットの軌道ファイルを対象にします。 NQA-WG の 要約軌道表 です。\n"
                   "　出力ファイル名には拡張子として .KAT が付きます。\n"
                   "2)指定した小数点位置を検出し、DATE UT Rad 速度 を読み込んで軌道要素を計算しま\n"
                   "　す。小数点位置の該当しない行は、何もせずにそのまま出力します。\n"
                   "3)16ｶﾗﾑ に、小数点があると、それ以下の数字は時分秒ではなく、時分秒を日の単位\n"
                   "　に変換した値と見なします。この場合、小数点以下６桁まで読み取ります。\n"
                   "　（例：1995年10月01日18時UT = 19951001 180000 = 19951001.750000）\n"
                   "4)24～25ｶﾗﾑに、「Ap」の文字があるか、「Co」の文字があるかで、入力データが\n"
                   "　視輻射点,観測速度 なのか 補正輻射点,地心速度 なのかを判断します。\n"
                   "5)「Ap」「Co」は、流星ごとに変更可能です。\n"
                   "6)30～35ｶﾗﾑに、特に指示がないか、「(2000)」の文字があると 2000.0年分点、\n"
                   "　「(1950)」の文字があると 1950.0年分点で入力、出力します。\n"
                   "7)輻射点,速度 の精度を上げたいときは、小数点位置はそのままで、小数を２桁まで\n"
                   "　記載してください。\n"
                   "                     24～25ｶﾗﾑ\n"
                   "ENH= 139.7 36.8 100    ↓    30～35ｶﾗﾑ\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG \n"
                   "NQAP01 19830103 172135 229.1  48.1  .3 44.8\n"
                   "       -------- ------ ---.- ---.-     --.-\n"
                   "       8  ～ 15 17～22   27    33       42 <--ｶﾗﾑ\n"
                   "";
        // Examples 1 and 2 are the same meteor with one and two decimals. The rounding alone
        // changes a from 6.58 to 6.80, which is the reason behind the advice on page 2 to give two
        // decimals. The figures are program results, so they hold as long as the classic
        // calculation gives the same values.
        case Msg::help_page_3:
            return "\n"
                   "                           ［ＫＡＴ軌道計算実際例］\n"
                   "　以下の「入力」がＫＡＴへの入力データ、「出力」が計算結果です。視輻射点,観測\n"
                   "速度は、補正輻射点,地心速度に変換されます。正式な軌道計算結果と較べて下さい。\n"
                   "\n"
                   "         DATE     UT   AppRad(2000) SD  Vo     a    e     q     ω    Ω    i\n"
                   "1)入力 19830103 172135 227.8  48.2  .3 46.5\n"
                   "　出力 19830103 172135 229.1  48.1  .3 44.9  6.80 0.856 0.978 171.3 283.0 76.6\n"
                   "\n"
                   "2)入力 19830103 172135 227.80 48.16 .3 46.45\n"
                   "　出力 19830103 172135 229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.6\n"
                   "\n"
                   "                       Co.Rad(2000) SD  VG \n"
                   "3)入力 19830103 172135 229.1  48.1  .3 44.8\n"
                   "　出力 19830103 172135 229.1  48.1  .3 44.8  6.42 0.848 0.978 171.2 283.0 76.5\n"
                   "\n"
                   "4)入力 19830103 172135 229.10 48.11 .3 44.85\n"
                   "　出力 19830103 172135 229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.6\n"
                   "\n"
                   "NQAP01 正式な軌道計算  229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.5\n"
                   "\n"
                   "　　　　　　　（注意：見やすくするため a の前にブランクを入れています。\n"
                   "　　　　　　　　　よって、フォーマットがＫＡＴ入出力のものと異なっています。）\n"
                   "------------------------------------------------------------------------------";
        // A kanji fills two columns, so 入力1 is five wide and two blanks bring the date to column
        // 8. Inputs 3 and 4 are the same instant: 18h 23m 51s is 66231 seconds, and divided by
        // 86400 that gives .766563. Input 5 has its decimal point at 20, not 16, which tells a
        // solar longitude from a date.
        case Msg::help_page_4:
            return "------------------------------------------------------------------------------\n"
                   "\n"
                   "         ［軌道要素(T)から地心輻射点(K)と地心速度(A)を求めるＴＫＡ］\n"
                   "\n"
                   "1)ＴＫＡのときは、必ずファイルの１行目に「TKA」の文字を入れてください。\n"
                   "2)指定した小数点位置を検出し、 e q ω Ω i を読み込んで Rad VG を計算します。\n"
                   "3)分点は２０００年分点のみです。\n"
                   "4) SD の項目には、地球と基準軌道との距離が、1/1000 AU 単位で出力されます。\n"
                   "5)ＴＫＡ計算は、軌道が地球と交差するように軌道要素を変化させています。よって、\n"
                   "　軌道要素の出力も変化しますが、出力を変化させたくないときは、ファイルの２行目\n"
                   "　以降に「ORBIT=FIX」の文字を入れてください。\n"
                   "6)入力ファイルフォーマットには以下の５種類があります。\n"
                   "7)入力1は軌道要素のみ指定、入力2は年を指定、入力3は年月日時分秒を指定、\n"
                   "　入力4は年月日（時分秒を日の小数以下）を指定、入力5は太陽黄経を指定。\n"
                   "TKA\n"
                   "ORBIT=FIX\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i\n"
                   "入力1                                       20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "入力2  1989                                 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "入力3  19890505 182351                      20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "入力4  19890505.766563                      20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "入力5            45.40                      20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "               ^   ^                             -.--- -.---  --.- ---.- ---.-\n"
                   "      ｶﾗﾑ --> 16  20                             51    57      65    71    77\n"
                   "";
        // In the first example the label is 16 columns wide. 45.43 follows after a blank and
        // 207.31 without one, which keeps both decimal points on column 20. Evening out the blanks
        // would move one of them.
        case Msg::help_page_5:
            return "\n"
                   "                             ［ＴＫＡ計算実際例］\n"
                   "\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i\n"
                   "\n"
                   "1)入力1のときは、輻射点,速度,距離と推定太陽黄経が２行出力されます。\n"
                   "出力（降交点側） 45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "出力（昇交点側）207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "2)入力2のときは、加えて推定観測月日時が２行出力されます。\n"
                   "出力   19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "出力   19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "3)入力3のときは、その時刻に於ける輻射点,速度,距離が出力されます。\n"
                   "出力   19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "4)入力4のときは、その日に於ける輻射点,速度,距離が出力されます。\n"
                   "出力   19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "5)入力5のときは、その太陽黄経に於ける輻射点,速度,距離が出力されます。\n"
                   "出力             45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "基準   19890505 182351 337.6  -1.3  .1 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "";
        // The table shows how to search by hand in steps of 12 hours. SD is in 1/1000 AU and runs
        // 016, 009, 001, 006, 013, so the row for May 5 at 18h is the one to adopt, with the orbit
        // 0.001 AU from the Earth.
        case Msg::help_page_6:
            return "\n"
                   "                            ［ＴＫＡ使用上の注意］\n"
                   "\n"
                   "　入力1 または 2 （つまり観測日時を指定しない）ときには、結果が２行出力されま\n"
                   "す。このときどちらが昇交点側で、どちらが降交点側なのかはデータによって異なりま\n"
                   "す。また e q を固定のまま、ω Ω i を変化させて、地球軌道と交差させますので、\n"
                   "両方とも昇交点側または降交点側と言うこともありえます。\n"
                   "\n"
                   "　入力1 または 2 （つまり観測日時を指定しない）ときに、正しい結果が得られない\n"
                   "場合があります。このようなときには、以下のように観測日時を少しずつ変えて計算さ\n"
                   "せ、軌道と地球間の距離が最も小さくなる場合の結果を採用するなどしてください。\n"
                   "\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i\n"
                   "出力   19890504 18     337.0  -1.6 016 66.0 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "出力   19890505 06     337.3  -1.4 009 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "出力   19890505 18     337.6  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "出力   19890506 06     338.0  -1.1 006 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "出力   19890506 18     338.3  -1.0 013 66.2 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "";
        // MODEL= lines take effect from their place downward, so one file can hold rows of both
        // models. The page also separates the two methods: inputs 1 and 2 adjust ω, inputs 3 to 5
        // adjust q.
        case Msg::help_page_7:
            return "\n"
                   "                              ［ＴＫＡ参考資料］\n"
                   "\n"
                   "　ＴＫＡは、以下の長谷川一郎氏の論文を参考にして作成しました。入力1,2は\n"
                   "ωアジャストメント法、入力3,4,5はｑアジャストメント法で計算されています。\n"
                   "詳しくは論文をご参照ください。\n"
                   "\n"
                   "Hasegawa, I.: Predictions of the meteor radiant point associated with a comet\n"
                   "     Publ. Astron. Soc. Japan, Vol. 42, p. 175 (1990)\n"
                   "\n"
                   "                      ［計算モデルの切り替え MODEL=］\n"
                   "\n"
                   "1)「MODEL=MODERN」の行より後は、現代のモデル（IAU 2006/2000A の歳差・章動、\n"
                   "　ERFA の地球の位置と速度）で計算します。「MODEL=CLASSIC」の行で従来のモデル\n"
                   "　に戻ります。指定がなければ従来のモデルです。\n"
                   "2)ＫＡＴでは、時刻を UTC（1960年より前は UT）、発光点の緯度と高度を WGS84 の\n"
                   "　楕円体のものとして計算します。\n"
                   "3)ＴＫＡでは、METHOD=MOID の行より後の計算で、地球軌道を最後の「DATE=」の年\n"
                   "　（ないときは 2000.0年）の接触軌道とします。入力1～5の計算は地球軌道を固定\n"
                   "　した計算法なので、どちらのモデルでも同じです。\n"
                   "4)MODERN, CLASSIC 以外の値はエラーとして報告し、モデルは変わりません。\n"
                   "\n"
                   "------------------------------------------------------------------------------";
        // The sample can be verified by hand. With i 76.5 and ω 171.2, sin β is sin i times sin ω,
        // about 0.149, which gives β 8.6. The angle from the node is about 177.9, and adding Ω
        // 283.0 and taking off 360 gives λ 100.9.
        case Msg::help_page_8:
            return "------------------------------------------------------------------------------\n"
                   "\n"
                   "                     ［近日点黄経(λ),黄緯(β)の計算］\n"
                   "\n"
                   "1)同一群判定のために、近日点黄経(λ)と黄緯(β)を求めます。\n"
                   "2)要約軌道表を入力して、λ,β が追加された表が出力されます。\n"
                   "3)入力ファイルの１行目に必ず「LB」の文字を入れてください。\n"
                   "4)以下が入力ファイルの例です。入力フォーマットは、時刻に関して３種類あります。\n"
                   "\n"
                   "LB\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i\n"
                   "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5\n"
                   "NQAP01 19830103.723322 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5\n"
                   "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5\n"
                   "                   ^ 20ｶﾗﾑ（太陽黄経の場合）\n"
                   "\n"
                   "5)以下が出力ファイルの例です。ファイルの拡張子に .LB がつきます。\n"
                   "\n"
                   "LB\n"
                   "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β\n"
                   "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6\n"
                   "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6\n"
                   "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6\n"
                   "";
        // In the sample row the points fall on 16, 34, 44, 56, 65 and 74, and the last digit on
        // column 78. The result below it follows from the keywords: EJECT= 1898 1900 takes in the
        // 1899 return, three revolutions of about 33 years lead to 1999, and the delta-a0 of
        // 0.1418 lies inside the DA0= range of 0.13 to 0.15.
        case Msg::help_page_9:
            return "------------------------------------------------------------------------------\n"
                   "\n"
                   "      ［母彗星の回帰ごとのダストトレイルと流星群の出現：ＴＲＡＩＬ］\n"
                   "\n"
                   "1)入力ファイルの１行目に必ず「TRAIL」の文字を入れてください。出力ファイル名\n"
                   "　には拡張子として .TRL が付きます。\n"
                   "2)母彗星の近日点通過ごとに放出された流星体の帯（ダストトレイル）を、惑星の摂動\n"
                   "　のもとで目的の年まで積分し、地球がトレイルに最も近づく時刻を求めます。\n"
                   "3)データ行より前の行で、次のキーワードを指定します（ﾌﾘｰﾌｫｰﾏｯﾄです）。\n"
                   "　EJECT= 放出の年の範囲、YEARS= 出現を調べる年の範囲（この２つは必ず必要）、\n"
                   "　DA0= 放出時の軌道長半径の変化 delta-a0 の範囲(AU)、PARTICLES= 流星体の数、\n"
                   "　MAXDIST= 出力する rE-rD の最大(AU)、A1= A2= A3= 非重力効果(1E-8 AU/日^2)\n"
                   "4)データ行は母彗星の接触軌道です。近日点通過時刻と元期は TDB、ω Ω i は\n"
                   "　J2000.0 黄道座標です。以下が入力ファイルの例です。\n"
                   "\n"
                   "TRAIL 55P/Tempel-Tuttle\n"
                   "EJECT= 1898 1900\n"
                   "YEARS= 1999 1999\n"
                   "DA0= 0.13 0.15\n"
                   "PARTICLES= 15\n"
                   "A1= 0.1580981463194\n"
                   "A2= 0.0091864159331\n"
                   "55P    19980228.097734 19980815 0.9764279 0.9055527 172.5003 235.2710 162.4866\n"
                   "       近日点通過時刻  元期     q         e         ω       Ω       i\n"
                   "               ^                 ^         ^           ^        ^        ^\n"
                   "(点のｶﾗﾑ)     16                34        44          56       65       74\n"
                   "\n"
                   "5)以下が出力ファイルの例です。データ行の次に、トレイルとの遭遇ごとに、放出年、\n"
                   "　公転数、最接近の日時(UT)、太陽黄経、rE-rD(AU)、delta-a0、fM、輻射点、VG が\n"
                   "　出力されます。\n"
                   "\n"
                   "TRAIL REV DATE(UT) hhmmss SOL.LONG    rE-rD     DA0     FM     RA    DEC    VG\n"
                   " 1899   3 19991118 020911 235.2918 -0.00067  0.1418  0.399 153.61  21.70 70.63\n"
                   "";
        // Holds a contract for scripts as well as help for people: exit status 0, 1 or 2, the
        // result extensions and the option names must match what the program does. Unlike the
        // short messages, it ends with its own newline.
        case Msg::usage:
            return "使い方: kat [--console-encoding=sjis|utf-8] [--lang ja|en] [--jobs N]\n"
                   "              [ファイル...]\n"
                   "ファイルを指定しないと、ファイル名を質問します（0:データ手入力  ?:説明）。\n"
                   "ファイルを指定すると、それぞれを質問に答えた場合と同じに処理します。\n"
                   "ファイルの１行目が TKA なら軌道→輻射点（.tka）、LB なら近日点黄経・黄緯\n"
                   "（.lb）、それ以外は輻射点,速度→軌道（.kat）を計算します。\n"
                   "--jobs N: N 個のスレッドで計算します（省略時はコア数、1 は 1 行ずつ）。\n"
                   "結果は同じです。\n"
                   "--lang ja|en: メッセージの言語（省略時は LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
                   "で決まります）。\n"
                   "--showers: 結果ファイル（.kat, .tka, .lb）の各軌道から D 以内（省略時は\n"
                   "D_SH 0.2）の IAU MDC 流星群を近い順に書きます（NAME.shw）。\n"
                   "終了ステータス: 0 全て処理、1 処理できないファイルがあった、2 使い方の誤り。\n"
                   "日本語が文字化けするときは、端末の文字コードを指定してください:\n"
                   "--console-encoding=utf-8（または --console-encoding=sjis）。\n";
        // This and the next entry are bare words without punctuation, so whatever prints them has
        // to supply the surrounding text.
        case Msg::trace_of_date: return "瞬時";
        case Msg::trace_ecliptic: return "黄道";
        case Msg::range_whole_year: return "年の値が整数ではありません";
        // Differs from the entry above in where the year came from. The row has no year of its own
        // and would take the one from DATE=, so the message points the user to that keyword and
        // not to the row.
        case Msg::range_keyword_year: return "DATE= の年の値が整数ではありません（年のないこの行の年になるはずの値）";
        case Msg::range_velocity: return "速度の値が範囲外です（0 以上）";
        case Msg::range_solar_longitude: return "太陽黄経の値が範囲外です（0 から 360）";
        case Msg::range_perihelion: return "近日点引数 ω の値が範囲外です（0 から 360）";
        case Msg::range_node: return "昇交点黄経 Ω の値が範囲外です（0 から 360）";
        case Msg::range_inclination: return "軌道傾斜角 i の値が範囲外です（0 から 180）";
        case Msg::range_clock_without_date: return "年だけの行に時刻があります（月日がないため使えません）";
        // Both signs are accepted over a full turn, so a western site can be given either way:
        // -140 and 220 are the same meridian.
        case Msg::range_longitude: return "東経の値が範囲外です（-360 から 360）";
        case Msg::range_latitude: return "北緯の値が範囲外です（-90 から 90）";
        case Msg::range_height: return "高度の値が範囲外です（-10 から 1000 km）";
        // Third frame for a problem text, for a value that has no column to name. It simply shows
        // the value after the colon.
        case Msg::value_shown: return "{1}: {2}";
        // The result row is still there, but its value is wider than its field, so the row cannot
        // be read back as numbers. summary_unfit gives the count of such rows at the end.
        case Msg::result_unfit: return "結果の値がカラムに入りません: {1} カラム \"{2}\"（この結果の行は数値として使えません）";
        // {1} lists the columns where decimal points were found and {2} those where a data row has
        // them. A right ascension typed one place too far right has its point at 28 instead of 27.
        // The row is copied unchanged, and summary_misplaced is the matching count.
        case Msg::misplaced_numbers:
            return "数値の小数点がデータ行のカラムにありません: 小数点は {1} カラム\n （データ行は {2} カラム）。この行はそのまま写します。";
        case Msg::utf16_input:
            return "ファイル {1} は UTF-16 で書かれているため読めません。\n Shift-JIS か UTF-8 で保存してください。→このファイルの処理を中止します。";
        // Said once for the refused ENH= line, with the reason in {1}; the next entry is worded
        // for a row beneath it. Leaving those rows uncomputed keeps them from being worked out
        // with the site of an earlier ENH= line.
        case Msg::enh_refused: return "ENH=: {1} →この ENH= の下のデータ行は計算しません。";
        case Msg::enh_refused_line: return "上の ENH= の値が範囲外のため、この行は計算しません。";
        case Msg::answer_again: return "{1}。もう一度入力してください。";
        case Msg::enh_answer_too_wide:
            return "答え \"{1}\" は ENH= の行の {2} カラムに入りません（{3} カラムまで）。\n もう一度入力してください。";
        case Msg::enh_answer_not_three: return "東経,北緯,高度の 3 つの数値を入力してください: \"{1}\"。もう一度入力してください。";
        // The remaining summary pieces follow the joining rule of the first one: an opening comma
        // or bracket and no full stop. The last two tell different outcomes apart, an output that
        // was not written, with the earlier one left as it was, and a stop at line {1}, which is
        // itself not in the output.
        case Msg::summary_unfit: return "、カラムに入らない値のある結果の行 {1}";
        case Msg::summary_misplaced: return "、数値がカラムからずれた行 {1}";
        case Msg::summary_no_data_lines: return "（データ行がありません: 何も計算していません）";
        case Msg::summary_output_dropped: return "、出力ファイルは書かれていません（前の出力はそのまま）";
        case Msg::summary_stopped: return "、{1} 行目で中止（この行は書かれていません）";
    }
    return {};
}

}  // namespace kat
