"""The documents and pages of the game's server (served by the desktop game's embedded server).

The exp tables follow the built-in table's shape (chapter i has i + 1 stories and needs
200 x (i + 1) exp, a multiple of its story count) and carry the chapter titles of the pictures.
"""
import json

from .pictures import TITLES

# Gauge sizes of the version-2 table: the version-1 sizes, so both rule sets play alike.
HEARTS = [170, 170, 200, 225, 225, 225, 280, 300, 350, 375]


def _table(with_heart):
    rows = []
    for i in range(10):
        row = {"exp": 200 * (i + 1), "separate": i + 1, "chapter_text": f"第{i + 1}章", "title": TITLES[i]}
        if with_heart:
            row["heart"] = HEARTS[i]
        rows.append(row)
    return {"table": rows}


ADINFO = {
    "camouflage": False,
    "icon_wall_camo": False,
    "banner": {"hike": 1, "webview": 3},
    "icon": {"webview": 1},
    "interstitial": {"nend": 1, "imobile": 1},
    # The applipromotion wall lives on another host; weight 0 keeps the wall on our own page.
    "wall": {"adcrops": 1, "applipromotion": 0},
    "movie": {"adclony": 2, "unity": 1, "applovin": 1, "chartboost": 1},
}

APPINFO = {
    "share": "ヴェリノーラで物語を読んでいます（%d章読了・次の章はストーリー%dまで） #ヴェリノーラ",
    "star5_review": True,
}

STYLE = """<style>
body{margin:0;font-family:sans-serif;background:#fff4f8;color:#6f767f}
.box{display:flex;align-items:center;justify-content:center;height:100vh;text-align:center}
h1{color:#e5668f;font-size:28px;margin:12px 0}
p{margin:8px 16px;line-height:1.6}
.ad{background:linear-gradient(#ffd9e6,#f6a0be);color:#fff;border-radius:16px;padding:8px 16px}
</style>"""


def _page(title, body):
    return (f"<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
            f"<meta name=\"viewport\" content=\"width=device-width\"><title>{title}</title>\n{STYLE}</head>\n"
            f"<body>{body}</body></html>\n")


def _ad(title, line):
    return _page(title, f"<div class=\"box\"><div class=\"ad\"><h1>{title}</h1><p>{line}</p></div></div>")


# The icon slots are 180 x 90 beside the tap button: a smaller title and line.
ICON_STYLE = """<style>
body{margin:0;font-family:sans-serif;background:#fff4f8;color:#6f767f}
.box{display:flex;align-items:center;justify-content:center;height:100vh;text-align:center}
h1{color:#e5668f;font-size:20px;margin:0}
p{margin:2px 0 0;font-size:14px;line-height:1.4}
.ad{background:linear-gradient(#ffd9e6,#f6a0be);color:#fff;border-radius:12px;padding:6px 12px}
</style>"""


def _icon_ad(title, line):
    return (f"<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
            f"<meta name=\"viewport\" content=\"width=device-width\"><!-- laid out for the 180 x 90 icon slot -->"
            f"<title>{title}</title>\n{ICON_STYLE}</head>\n"
            f"<body><div class=\"box\"><div class=\"ad\"><h1>{title}</h1><p>{line}</p></div></div></body></html>\n")


STAFF = [
    ("企画・シナリオ", "ヴェリノーラ制作室"),
    ("イラスト", "自動生成アトリエ"),
    ("プログラム", "ヴェリノーラ開発チーム"),
    ("サウンド", "シンセ工房"),
    ("スペシャルサンクス", "読んでくれたあなた"),
]


def staff_roll():
    rows = "".join(f"<p><small>{role}</small><br>{name}</p>" for role, name in STAFF)
    return _page("スタッフロール", f"<div class=\"box\"><div><h1>スタッフロール</h1>{rows}"
                                   "<p>ヴェリノーラ<br>最後まで読んでくれてありがとう！</p></div></div>")


WALL_PAGE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width"><title>おすすめアプリ</title>
<style>
body{margin:0;font-family:sans-serif;background:#fff4f8;color:#6f767f}
header{display:flex;align-items:center;justify-content:space-between;padding:12px 16px;background:#e5668f;color:#fff}
h1{font-size:24px;margin:0}
#window_close_button{display:none;border:0;border-radius:18px;background:#fff;color:#e5668f;font-size:18px;padding:8px 18px}
ul{list-style:none;margin:0;padding:8px 16px}
li{display:flex;align-items:center;margin:12px 0;padding:12px;border-radius:16px;background:#fff}
.icon{width:64px;height:64px;border-radius:14px;margin-right:14px;background:linear-gradient(#ffd9e6,#f6a0be)}
.name{color:#e5668f;font-size:18px;margin:0 0 4px}
p{margin:0;line-height:1.5}
</style></head>
<body>
<header><h1>おすすめアプリ</h1><button id="window_close_button" type="button">とじる</button></header>
<ul>
<li><div class="icon"></div><div><p class="name">ほしぞら日記</p><p>毎晩ひとつ、星の物語。</p></div></li>
<li><div class="icon"></div><div><p class="name">こもれび農園</p><p>小さな畑をのんびり育てよう。</p></div></li>
<li><div class="icon"></div><div><p class="name">うみねこ郵便</p><p>港町に手紙を届けるパズル。</p></div></li>
</ul>
</body></html>
"""


def wall_page():
    # The game shows the close button by script once the page has loaded, and closes on ccjs://close.
    return WALL_PAGE


def documents():
    """{path under server/: text}"""
    dump = lambda obj: json.dumps(obj, ensure_ascii=False, indent=1) + "\n"  # noqa: E731
    return {
        "velinora/index_table.json": dump(_table(False)),
        "velinora/index_table2.json": dump(_table(True)),
        "velinora/and/adinfo.json": dump(ADINFO),
        "velinora/and/appinfo.json": dump(APPINFO),
        "velinora/and/hike.html": _ad("ハイクでおさんぽ", "今日の一句をよんでみませんか？"),
        "velinora/and/adcrops.html": wall_page(),
        "velinora/other/staffloal.html": staff_roll(),
        "gr_ads/ads/and_brisomel/banner_top.html": _ad("ヴェリノーラ", "新しい章がひらいたよ♪"),
        "gr_ads/ads/and_brisomel/heart_end_dialog.html": _ad("ひとやすみ", "ハートが回復するまで、ちょっと休憩しよう"),
        "gr_ads/ads/and_brisomel/end_ad.html": _ad("またね！", "つづきはいつでも読めるよ"),
        "gr_ads/icon_ads/and_brisomel/icon_banner_main.html": _icon_ad("おすすめ", "アプリ"),
        "gr_ads/icon_ads/and_brisomel/icon_banner_main2.html": _icon_ad("ピックアップ", "アプリ"),
    }
