// help_pages: the nine help pages shown for the answer "?" at the main
// prompt, kept as data.
//
// The pages explain the modes of the program (the forward reduction of a
// radiant and velocity to an orbit, the inverse prediction of a radiant from
// an orbit, the perihelion direction of an orbit table, and the dust trails
// of a parent comet's returns), show the fixed
// columns of the input files with column rulers, and give worked examples. The
// examples document the file layouts column for column: a point drawn in a
// ruler stands exactly where the passes look for it.
//
// The texts are written here in UTF-8 so that they can be read and edited;
// they reach the console in Shift-JIS through help_pages_sjis(), which
// converts them once. Each text line is at most 78 columns of Shift-JIS (a
// kanji or full-width character counts two), so that with its leading blank no
// console line exceeds 79 columns.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kat::help {

// One page: its text lines in order, and whether the pause follows it.
// An empty text is an empty console line; any other text is shown as a
// free-form message, that is behind one blank.
struct Page {
    std::span<const std::string_view> lines;
    bool pause;
};

// The separator of pages 3/4 and 7/8, and the top of page 9: 78 hyphens.
inline constexpr std::string_view kRule =
    "------------------------------------------------------------------------------";
static_assert(kRule.size() == 78);

// Page 1: the forward reduction (KAT) and the beginning point "ENH=".
inline constexpr std::string_view kPage1[] = {
    "",
    "         ［輻射点(K)と速度(A)から軌道(T)を求めるプログラム：ＫＡＴ］",
    "",
    "1)このプログラムは、視輻射点,観測速度 または 補正輻射点,地心速度 から軌道要素",
    "　を求めます。",
    "2)視輻射点,観測速度のときは、地球の自転の補正、天頂引力の補正を行い、補正輻射",
    "　点,地心速度を求めてから、軌道要素を求めます。",
    "3)輻射点,速度の他に、流星出現時刻、流星発光点の東経,北緯,高度が必要です。全て",
    "　ファイルで入力してください。",
    "4)ファイルの作成方法が分らない場合は、「データ手入力」を選んでください。質問に",
    "　答えていくとファイルが自動作成されます。",
    "",
    "1)軌道データより前の行で、 ENH= に続けて、流星発光点の東経(ﾟ),北緯(ﾟ),高度(km)",
    "　を入力してください。（ﾌﾘｰﾌｫｰﾏｯﾄです）。",
    "2) ENH は、おおよその値でかまいません。",
    "3) ENH は、流星ごとに変更可能です。",
    "4)補正輻射点,地心速度のときは、ENH= 0 0 0 とすると、地球中心に対する軌道要素を",
    "　求めます。視輻射点,観測速度のときは、必ず ENH の値が必要です。",
    "",
};

// Page 2: the forward input file and its fixed columns.
inline constexpr std::string_view kPage2[] = {
    "",
    "1)以下のフォーマットの軌道ファイルを対象にします。 NQA-WG の 要約軌道表 です。",
    "　出力ファイル名には拡張子として .KAT が付きます。",
    "2)指定した小数点位置を検出し、DATE UT Rad 速度 を読み込んで軌道要素を計算しま",
    "　す。小数点位置の該当しない行は、何もせずにそのまま出力します。",
    "3)16ｶﾗﾑ に、小数点があると、それ以下の数字は時分秒ではなく、時分秒を日の単位",
    "　に変換した値と見なします。この場合、小数点以下６桁まで読み取ります。",
    "　（例：1995年10月01日18時UT = 19951001 180000 = 19951001.750000）",
    "4)24～25ｶﾗﾑに、「Ap」の文字があるか、「Co」の文字があるかで、入力データが",
    "　視輻射点,観測速度 なのか 補正輻射点,地心速度 なのかを判断します。",
    "5)「Ap」「Co」は、流星ごとに変更可能です。",
    "6)30～35ｶﾗﾑに、特に指示がないか、「(2000)」の文字があると 2000.0年分点、",
    "　「(1950)」の文字があると 1950.0年分点で入力、出力します。",
    "7)輻射点,速度 の精度を上げたいときは、小数点位置はそのままで、小数を２桁まで",
    "　記載してください。",
    "                     24～25ｶﾗﾑ",
    "ENH= 139.7 36.8 100    ↓    30～35ｶﾗﾑ",
    "  ID     DATE     UT   Co.Rad(2000) SD  VG ",
    "NQAP01 19830103 172135 229.1  48.1  .3 44.8",
    "       -------- ------ ---.- ---.-     --.-",
    "       8  ～ 15 17～22   27    33       42 <--ｶﾗﾑ",
    "",
};

// Page 3: worked examples of the forward reduction.
inline constexpr std::string_view kPage3[] = {
    "",
    "                           ［ＫＡＴ軌道計算実際例］",
    "　以下の「入力」がＫＡＴへの入力データ、「出力」が計算結果です。視輻射点,観測",
    "速度は、補正輻射点,地心速度に変換されます。正式な軌道計算結果と較べて下さい。",
    "",
    "         DATE     UT   AppRad(2000) SD  Vo     a    e     q     ω    Ω    i",
    "1)入力 19830103 172135 227.8  48.2  .3 46.5",
    "　出力 19830103 172135 229.1  48.1  .3 44.9  6.80 0.856 0.978 171.3 283.0 76.6",
    "",
    "2)入力 19830103 172135 227.80 48.16 .3 46.45",
    "　出力 19830103 172135 229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.6",
    "",
    "                       Co.Rad(2000) SD  VG ",
    "3)入力 19830103 172135 229.1  48.1  .3 44.8",
    "　出力 19830103 172135 229.1  48.1  .3 44.8  6.42 0.848 0.978 171.2 283.0 76.5",
    "",
    "4)入力 19830103 172135 229.10 48.11 .3 44.85",
    "　出力 19830103 172135 229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.6",
    "",
    "NQAP01 正式な軌道計算  229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.5",
    "",
    "　　　　　　　（注意：見やすくするため a の前にブランクを入れています。",
    "　　　　　　　　　よって、フォーマットがＫＡＴ入出力のものと異なっています。）",
    kRule,
};

// Page 4: the inverse prediction (TKA) and its five input forms.
inline constexpr std::string_view kPage4[] = {
    kRule,
    "",
    "         ［軌道要素(T)から地心輻射点(K)と地心速度(A)を求めるＴＫＡ］",
    "",
    "1)ＴＫＡのときは、必ずファイルの１行目に「TKA」の文字を入れてください。",
    "2)指定した小数点位置を検出し、 e q ω Ω i を読み込んで Rad VG を計算します。",
    "3)分点は２０００年分点のみです。",
    "4) SD の項目には、地球と基準軌道との距離が、1/1000 AU 単位で出力されます。",
    "5)ＴＫＡ計算は、軌道が地球と交差するように軌道要素を変化させています。よって、",
    "　軌道要素の出力も変化しますが、出力を変化させたくないときは、ファイルの２行目",
    "　以降に「ORBIT=FIX」の文字を入れてください。",
    "6)入力ファイルフォーマットには以下の５種類があります。",
    "7)入力1は軌道要素のみ指定、入力2は年を指定、入力3は年月日時分秒を指定、",
    "　入力4は年月日（時分秒を日の小数以下）を指定、入力5は太陽黄経を指定。",
    "TKA",
    "ORBIT=FIX",
    "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    "入力1                                       20.3 0.971 0.589  98.9  45.4 164.2",
    "入力2  1989                                 20.3 0.971 0.589  98.9  45.4 164.2",
    "入力3  19890505 182351                      20.3 0.971 0.589  98.9  45.4 164.2",
    "入力4  19890505.766563                      20.3 0.971 0.589  98.9  45.4 164.2",
    "入力5            45.40                      20.3 0.971 0.589  98.9  45.4 164.2",
    "               ^   ^                             -.--- -.---  --.- ---.- ---.-",
    "      ｶﾗﾑ --> 16  20                             51    57      65    71    77",
    "",
};

// Page 5: worked examples of the inverse prediction.
inline constexpr std::string_view kPage5[] = {
    "",
    "                             ［ＴＫＡ計算実際例］",
    "",
    "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    "",
    "1)入力1のときは、輻射点,速度,距離と推定太陽黄経が２行出力されます。",
    "出力（降交点側） 45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "出力（昇交点側）207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    "2)入力2のときは、加えて推定観測月日時が２行出力されます。",
    "出力   19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "出力   19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    "3)入力3のときは、その時刻に於ける輻射点,速度,距離が出力されます。",
    "出力   19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    "4)入力4のときは、その日に於ける輻射点,速度,距離が出力されます。",
    "出力   19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    "5)入力5のときは、その太陽黄経に於ける輻射点,速度,距離が出力されます。",
    "出力             45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    "基準   19890505 182351 337.6  -1.3  .1 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
};

// Page 6: cautions for the inverse prediction.
inline constexpr std::string_view kPage6[] = {
    "",
    "                            ［ＴＫＡ使用上の注意］",
    "",
    "　入力1 または 2 （つまり観測日時を指定しない）ときには、結果が２行出力されま",
    "す。このときどちらが昇交点側で、どちらが降交点側なのかはデータによって異なりま",
    "す。また e q を固定のまま、ω Ω i を変化させて、地球軌道と交差させますので、",
    "両方とも昇交点側または降交点側と言うこともありえます。",
    "",
    "　入力1 または 2 （つまり観測日時を指定しない）ときに、正しい結果が得られない",
    "場合があります。このようなときには、以下のように観測日時を少しずつ変えて計算さ",
    "せ、軌道と地球間の距離が最も小さくなる場合の結果を採用するなどしてください。",
    "",
    "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    "出力   19890504 18     337.0  -1.6 016 66.0 20.3 0.971 0.589  98.9  45.4 164.2",
    "出力   19890505 06     337.3  -1.4 009 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "出力   19890505 18     337.6  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "出力   19890506 06     338.0  -1.1 006 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "出力   19890506 18     338.3  -1.0 013 66.2 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
};

// Page 7: the paper on which the inverse prediction rests, and the keyword
// MODEL= that chooses the astronomy of the forward and inverse passes.
inline constexpr std::string_view kPage7[] = {
    "",
    "                              ［ＴＫＡ参考資料］",
    "",
    "　ＴＫＡは、以下の長谷川一郎氏の論文を参考にして作成しました。入力1,2は",
    "ωアジャストメント法、入力3,4,5はｑアジャストメント法で計算されています。",
    "詳しくは論文をご参照ください。",
    "",
    "Hasegawa, I.: Predictions of the meteor radiant point associated with a comet",
    "     Publ. Astron. Soc. Japan, Vol. 42, p. 175 (1990)",
    "",
    "                      ［計算モデルの切り替え MODEL=］",
    "",
    "1)「MODEL=MODERN」の行より後は、現代のモデル（IAU 2006/2000A の歳差・章動、",
    "　ERFA の地球の位置と速度）で計算します。「MODEL=CLASSIC」の行で従来のモデル",
    "　に戻ります。指定がなければ従来のモデルです。",
    "2)ＫＡＴでは、時刻を UTC（1960年より前は UT）、発光点の緯度と高度を WGS84 の",
    "　楕円体のものとして計算します。",
    "3)ＴＫＡでは、METHOD=MOID の行より後の計算で、地球軌道を最後の「DATE=」の年",
    "　（ないときは 2000.0年）の接触軌道とします。入力1～5の計算は地球軌道を固定",
    "　した計算法なので、どちらのモデルでも同じです。",
    "4)MODERN, CLASSIC 以外の値はエラーとして報告し、モデルは変わりません。",
    "",
    kRule,
};

// Page 8: the perihelion direction (LB).
inline constexpr std::string_view kPage8[] = {
    kRule,
    "",
    "                     ［近日点黄経(λ),黄緯(β)の計算］",
    "",
    "1)同一群判定のために、近日点黄経(λ)と黄緯(β)を求めます。",
    "2)要約軌道表を入力して、λ,β が追加された表が出力されます。",
    "3)入力ファイルの１行目に必ず「LB」の文字を入れてください。",
    "4)以下が入力ファイルの例です。入力フォーマットは、時刻に関して３種類あります。",
    "",
    "LB",
    "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    "NQAP01 19830103.723322 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    "                   ^ 20ｶﾗﾑ（太陽黄経の場合）",
    "",
    "5)以下が出力ファイルの例です。ファイルの拡張子に .LB がつきます。",
    "",
    "LB",
    "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β",
    "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
    "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
    "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
    "",
};

// Page 9: the dust trails of a parent comet's returns (TRAIL), with an
// example study whose result line is what the pass writes for it.
inline constexpr std::string_view kPage9[] = {
    kRule,
    "",
    "      ［母彗星の回帰ごとのダストトレイルと流星群の出現：ＴＲＡＩＬ］",
    "",
    "1)入力ファイルの１行目に必ず「TRAIL」の文字を入れてください。出力ファイル名",
    "　には拡張子として .TRL が付きます。",
    "2)母彗星の近日点通過ごとに放出された流星体の帯（ダストトレイル）を、惑星の摂動",
    "　のもとで目的の年まで積分し、地球がトレイルに最も近づく時刻を求めます。",
    "3)データ行より前の行で、次のキーワードを指定します（ﾌﾘｰﾌｫｰﾏｯﾄです）。",
    "　EJECT= 放出の年の範囲、YEARS= 出現を調べる年の範囲（この２つは必ず必要）、",
    "　DA0= 放出時の軌道長半径の変化 delta-a0 の範囲(AU)、PARTICLES= 流星体の数、",
    "　MAXDIST= 出力する rE-rD の最大(AU)、A1= A2= A3= 非重力効果(1E-8 AU/日^2)",
    "4)データ行は母彗星の接触軌道です。近日点通過時刻と元期は TDB、ω Ω i は",
    "　J2000.0 黄道座標です。以下が入力ファイルの例です。",
    "",
    "TRAIL 55P/Tempel-Tuttle",
    "EJECT= 1898 1900",
    "YEARS= 1999 1999",
    "DA0= 0.13 0.15",
    "PARTICLES= 15",
    "A1= 0.1580981463194",
    "A2= 0.0091864159331",
    "55P    19980228.097734 19980815 0.9764279 0.9055527 172.5003 235.2710 162.4866",
    "       近日点通過時刻  元期     q         e         ω       Ω       i",
    "               ^                 ^         ^           ^        ^        ^",
    "(点のｶﾗﾑ)     16                34        44          56       65       74",
    "",
    "5)以下が出力ファイルの例です。データ行の次に、トレイルとの遭遇ごとに、放出年、",
    "　公転数、最接近の日時(UT)、太陽黄経、rE-rD(AU)、delta-a0、fM、輻射点、VG が",
    "　出力されます。",
    "",
    "TRAIL REV DATE(UT) hhmmss SOL.LONG    rE-rD     DA0     FM     RA    DEC    VG",
    " 1899   3 19991118 020911 235.2918 -0.00067  0.1418  0.399 153.61  21.70 70.63",
    "",
};

inline constexpr Page kPages[] = {
    {kPage1, true},
    {kPage2, true},
    {kPage3, true},
    {kPage4, true},
    {kPage5, true},
    {kPage6, true},
    {kPage7, true},
    {kPage8, true},
    {kPage9, false},
};

/* help_pages_sjis: the pages above in Shift-JIS (code page 932), converted
   once on first use; element [p][k] is line k of page p + 1. */
const std::vector<std::vector<std::string>>& help_pages_sjis();

}  // namespace kat::help
