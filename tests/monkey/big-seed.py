#!/usr/bin/env python3
# A big seed for the emulator, made from its own: hundreds of terminals and library files
# added to the broadcast family, spread over more areas and folders, with long names,
# Chinese, emoji and markup among them. The same run seed gives the same seed.
#
#   big-seed.py <seed folder> <run seed> [terminals] [files]
# Rewrites broadcast.json in the folder.
import json, os, random, sys

folder, run_seed = sys.argv[1], int(sys.argv[2])
terminals = int(sys.argv[3]) if len(sys.argv) > 3 else 400
files = int(sys.argv[4]) if len(sys.argv) > 4 else 300
rnd = random.Random(run_seed)
path = os.path.join(folder, "broadcast.json")
data = json.load(open(path, encoding="utf-8"))
b = data["broadcast"]

words = ["教学楼", "实验室", "报告厅", "图书馆", "体育馆", "食堂", "宿舍", "音乐教室", "多功能厅", "走廊"]
odd = ["🎵", "📢", "🏫", "✨", "😀", "<b>粗</b>", "&amp;", "\"引号\"", "   ", "Ω≈ç√", "ＡＢＣ", "𠀀𠀁"]


def name(base, i, most):
    """A name of up to `most` characters, one in four long, one in five with something odd."""
    text = f"{rnd.choice(words)}{base}{i:03d}"
    if rnd.random() < 0.2:
        text += rnd.choice(odd)
    if rnd.random() < 0.25:
        text += "很长的名字" * 20
    return text[:most]


first_area = max(a["BuildingID"] for a in b["areas"]) + 1
for k in range(12):
    area_id = first_area + k
    b["areas"].append({"BuildingID": area_id, "BuildingName": name("楼", k, 32), "BuildingAddr": name("地址", k, 64),
                       "Schoolid": b["areas"][0]["Schoolid"], "FloorNumber": rnd.randint(1, 30),
                       "Flag": rnd.randint(0, 1), "imgUrl": ""})
floors = {a["BuildingID"]: a["FloorNumber"] for a in b["areas"]}

kinds = [(0, 0), (1, 1), (2, 2), (9, 9)]  # (DeviceType, Type) pairs the seed has
next_id = max(t["ID"] for t in b["terminals"]) + 1
added = []
for i in range(terminals):
    tid = next_id + i
    area = rnd.choice(list(floors))
    device_type, kind = rnd.choice(kinds)
    b["terminals"].append({
        "ID": tid, "DeviceName": name("终端", i, 32), "IP": f"10.{(tid >> 16) & 255}.{(tid >> 8) & 255}.{tid & 255}",
        "Mac": "02:00:%02X:%02X:%02X:%02X" % ((tid >> 24) & 255, (tid >> 16) & 255, (tid >> 8) & 255, tid & 255),
        "Position": name("位置", i, 64), "BuildingID": area, "DeviceType": device_type,
        "State": rnd.choice([1, 2, 4, 8, 16]), "SystemType": rnd.randint(0, 1),
        "FloorNumber": rnd.randint(1, floors[area]), "Volume": rnd.randint(0, 100),
        "IpType": rnd.randint(0, 1), "Extend": rnd.randint(0, 1), "Type": kind})
    added.append(tid)
# The administrators see the new terminals too.
for admin in b["admins"]:
    if admin.get("UserType") == 0:
        admin["Devices"] = admin.get("Devices", []) + added

next_folder = max(f["ID"] for f in b["folders"]) + 1
for k in range(20):
    parent = rnd.choice([0] + [f["ID"] for f in b["folders"] if f["Level"] == 1])
    level = 1 if parent == 0 else 2
    b["folders"].append({"ID": next_folder + k, "PID": parent, "Name": name("文件夹", k, 64), "Level": level,
                         "OrderNo": 100 + k})
folder_ids = [f["ID"] for f in b["folders"]]
media = [(".mp3", "tone.mp3"), (".mp4", "clip.mp4"), (".png", "picture.png"), (".txt", None)]
for i in range(files):
    ext, content = rnd.choice(media)
    f = {"Name": name("文件", i, 60) + ext, "FolderID": rnd.choice(folder_ids), "UserID": "admin"}
    if content:
        f["media"] = content
    b["files"].append(f)

json.dump(data, open(path, "w", encoding="utf-8"), ensure_ascii=False)
print(f"big seed: {len(b['terminals'])} terminals in {len(b['areas'])} areas, "
      f"{len(b['files'])} files in {len(b['folders'])} folders")
