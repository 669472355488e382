#!/usr/bin/env python3
"""Writes the data files of the demo study.

    make_data.py OUT_FOLDER

writes OUT_FOLDER/persons.csv (the person file, 24 107 cases) and
OUT_FOLDER/followup.csv (the diary follow-up, 412 cases).

The output is the same on every run and every platform: the script draws
from its own fixed-seed generator and uses integer arithmetic only, so no
floating-point library call can change a digit. followup.csv is also kept
in the repository; a run must reproduce it byte for byte.

The columns, codes and missing-value codes are those declared in study.xml
beside this script; FORMAT.md describes the CSV conventions. The follow-up
variables' StartPos and Width there are the columns of a fixed-column copy of
the file (dates as YYYY-MM-DD, 10 columns), not of this CSV.
"""
import csv
import datetime
import os
import sys

SEED = 20230206
PERSONS = 24107
FOLLOWUPS = 412

# County code, population aged 16-79 (thousands), region code.
COUNTIES = [
    ("11", 810, "1"), ("12", 420, "1"), ("13", 300, "1"),
    ("21", 380, "2"), ("22", 260, "2"), ("23", 190, "2"),
    ("31", 450, "3"), ("32", 280, "3"), ("33", 170, "3"),
    ("41", 330, "4"), ("42", 230, "4"), ("43", 150, "4"),
    ("51", 260, "5"), ("52", 120, "5"), ("53", 60, "5"),
]

# Occupation unit groups by major group, with the answers respondents gave.
OCCUPATIONS = {
    "1": [("1120", "daglig leder i et lite firma"), ("1211", "økonomisjef"), ("1420", "butikksjef")],
    "2": [("2211", "fastlege"), ("2221", "sykepleier på sykehus"), ("2341", "lærer i grunnskolen"),
          ("2512", "programvareutvikler"), ("2411", "revisor")],
    "3": [("3112", "byggingeniør"), ("3313", "regnskapsfører"), ("3412", "miljøarbeider i kommunen")],
    "4": [("4110", "kontormedarbeider"), ("4222", "kundebehandler på kundesenter")],
    "5": [("5120", "kokk"), ("5223", "butikkmedarbeider"), ("5321", "helsefagarbeider på sykehjem")],
    "6": [("6121", "bonde, melkeproduksjon"), ("6222", "fisker")],
    "7": [("7115", "tømrer"), ("7411", "elektriker"), ("7231", "bilmekaniker")],
    "8": [("8322", "drosjesjåfør"), ("8332", "lastebilsjåfør")],
    "9": [("9112", "renholder"), ("9333", "lagerarbeider")],
}
VAGUE_OCCUPATIONS = ["jobber litt forskjellig", "diverse oppdrag", "i familiebedriften", "frilans"]

COMMENTS = [
    "Respondenten ville ikke svare på spørsmålene om inntekt.",
    "Intervjuet ble avbrutt og fullført dagen etter.",
    "Tolk brukt, svarene gitt via datteren.",
    "Mye støy på linjen, noen svar usikre.",
    'Respondenten spurte hva "boligareal" omfatter.',
    "Bor delvis hos kjæresten, oppga egen adresse.",
    "Har nettopp flyttet, husket ikke innflyttingsdato.",
    "Svarte på nett, men ringte inn med spørsmål om vekt og høyde.",
    # Copied from the interviewer's form, tab and all.
    "Husstandsliste rettet:\tto personer flyttet ut i januar.",
    '"Vet ikke" på flere spørsmål om formue; respondenten mente banken har tallene.',
    # A long one, over 300 bytes.
    "Respondenten var usikker på flere av spørsmålene om arbeidstid og reisetid, fordi hun har "
    "to deltidsjobber med skiftende vakter og til dels jobber hjemmefra. Vi ble enige om å oppgi "
    "en vanlig uke i mars. Hun ønsket også å få tilsendt resultatene av undersøkelsen, og ba om "
    "at intervjueren ringte tilbake etter klokken åtte om kvelden hvis noe måtte avklares.",
]

NOTES = [
    "Vanlig arbeidsdag, men lang kø på vei hjem.",
    "Syk i dag, lå mest på sofaen.",
    "Hyttetur med familien, nesten ingen skjermtid.",
    'Barnebursdag om ettermiddagen, "kaos" hele dagen.',
    "Jobbet hjemmefra, mange videomøter.",
    "Fridag. Trening om morgenen, handlet, lagde middag til seks.",
    "Nattevakt, derfor sov jeg om dagen.",
    "Flyttedag, bar esker fra åtte til fem.",
    "Passet barnebarn hele dagen.",
    "Eksamen i morgen, leste det meste av dagen.",
    "Kjørte mor til legen, ellers rolig dag.",
    "Ingenting spesielt. Se, dagboken er fylt ut.",
]
LONG_NOTES = [
    "Morgenen gikk med til å få barna i barnehagen.\nEtter jobb var det foreldremøte, så middagen ble sen.",
    "Dagen var delt i to:\n- arbeid fra 7 til 15\n- dugnad i borettslaget fra 17, med grilling etterpå.",
]

# The detailed main activity (MainActivityDetail), by activity code.
ACTIVITY_DETAILS = {
    "W01": ["WORK.OFFICE", "WORK.HOME", "WORK.SITE"], "W02": ["STUDY.SCHOOL", "STUDY.HOME"],
    "H01": ["HOUSE.CLEAN", "HOUSE.COOK"], "H02": ["CARE.CHILD"], "H03": ["CARE.ADULT"],
    "L01": ["SPORT.TRAIN", "SPORT.HIKE"], "L02": ["SOCIAL.VISIT"], "L03": ["MEDIA.TV", "MEDIA.NET"],
    "L04": ["CULTURE"], "X99": ["UNKNOWN"],
}

# Free-text diary entries (DIARYTEXT): long, with line breaks, and one with a sign outside
# Windows-1252.
DIARY_TEXTS = [
    "07.00 Stod opp, frokost med barna.\n08.15 Levert i barnehagen, syklet til jobb.\n"
    "09.00-15.30 Kontor, to møter og mye e-post.\n16.00 Hentet barna, handlet på veien hjem.\n"
    "17.30 Middag: fiskegrateng og gulrøtter.\n19.00 Leggetid for den minste, lekser med den eldste.\n"
    "21.00 Så på nyheter, la meg rundt elleve.",
    "Helgedag på hytta ved sjøen.\nGikk tur langs stranden om morgenen, ca. 6 km, deretter vedhogging "
    "og reparasjon av brygga sammen med naboen.\nEttermiddagen: fisket fra båten, fikk tre makreller.\n"
    "Kvelden: kortspill og grøt med smør og sukker.\nNesten ingen skjermtid i dag.",
    "Nattevakt på sykehjemmet fra 22 til 07.\nSov fra 08 til 14, deretter trening på senteret "
    "(≈ 45 min) og middag med samboeren.\nResten av ettermiddagen: vask av klær, rydding og en "
    "telefon til mor. Følte meg trøtt, men fornøyd. Neste vakt starter i morgen kveld klokken ti.",
]

MAIN_ACTIVITIES = ["W01", "W02", "H01", "H02", "H03", "L01", "L02", "L03", "L04"]


class Generator:
    """splitmix64: small, fast and fully defined, so the data never depend
    on the version of the random module."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        """An integer in 0 .. n-1."""
        return self.next64() % n

    def between(self, lo, hi):
        """An integer in lo .. hi."""
        return lo + self.below(hi - lo + 1)

    def chance(self, per_mille):
        return self.below(1000) < per_mille

    def weighted(self, items, weights):
        total = sum(weights)
        r = self.below(total)
        for it, w in zip(items, weights):
            if r < w:
                return it
            r -= w
        raise AssertionError("weights")

    def bell(self, centre, spread):
        """A roughly normal integer: the sum of four uniform draws."""
        s = sum(self.between(-spread, spread) for _ in range(4))
        return centre + s // 2

    def pick(self, items):
        return items[self.below(len(items))]


def fieldwork_days():
    days = []
    for start, end in ((datetime.date(2023, 2, 6), datetime.date(2023, 6, 30)),
                       (datetime.date(2023, 8, 14), datetime.date(2023, 11, 24))):
        d = start
        while d <= end:
            if d.isoweekday() <= 6:
                days.append(d)
            d += datetime.timedelta(days=1)
    return days


def age_group(age):
    return 0 if age < 30 else 1 if age < 50 else 2 if age < 67 else 3


def money(value, step):
    return max(0, value // step * step)


def fixed4(ticks):
    """A weight held as ten-thousandths, written with four decimals."""
    return "%d.%04d" % (ticks // 10000, ticks % 10000)


def date_text(d, precision=3):
    if precision == 3:
        return "%04d-%02d-%02d" % (d.year, d.month, d.day)
    if precision == 2:
        return "%04d-%02d" % (d.year, d.month)
    return "%04d" % d.year


def make_persons(g):
    days = fieldwork_days()
    sample_weight = [int(pop ** 0.5 * 100) for _, pop, _ in COUNTIES]
    total_sw = sum(sample_weight)
    used_pid, used_hhid = set(), set()
    rows, info = [], []
    for _ in range(PERSONS):
        ci = g.weighted(list(range(len(COUNTIES))), sample_weight)
        county, pop, _region = COUNTIES[ci]
        sex = g.weighted([1, 2], [494, 506])
        age = g.weighted(list(range(16, 80)), [10 if a < 70 else 7 if a < 75 else 5 for a in range(16, 80)])
        intdate = g.pick(days)
        birthyr = intdate.year - age - g.below(2)
        mode = g.weighted([1, 2, 3], [46, 21, 33])
        while True:
            pid = 100000000000000 + g.below(100000000000000)
            if pid not in used_pid:
                used_pid.add(pid)
                break
        while True:
            hhid = g.between(10000000, 99999999)
            if hhid not in used_hhid:
                used_hhid.add(hhid)
                break
        grp = age_group(age)
        if age < 20:
            hhsize = g.weighted([1, 2, 3, 4, 5, 6], [3, 8, 25, 35, 20, 9])
        elif age < 30:
            hhsize = g.weighted([1, 2, 3, 4, 5], [35, 38, 15, 9, 3])
        elif age < 50:
            hhsize = g.weighted([1, 2, 3, 4, 5, 6, 7, 8], [18, 22, 20, 25, 10, 3, 1, 1])
        elif age < 67:
            hhsize = g.weighted([1, 2, 3, 4, 5], [25, 50, 15, 8, 2])
        else:
            hhsize = g.weighted([1, 2, 3], [42, 55, 3])
        if g.chance(10):
            educ = 99
        elif age < 19:
            educ = g.weighted([11, 12, 21], [3, 90, 7])
        else:
            educ = g.weighted([11, 12, 21, 22, 23, 31, 32, 33],
                              [1, 14, 16, 22, 5, 25, 15, 2] if grp < 3 else [4, 30, 12, 26, 4, 16, 7, 1])
        tertiary = educ in (31, 32, 33)
        employed = g.chance([350, 700, 830, 600, 150, 40][0 if age < 20 else 1 if age < 25 else 2 if age < 62
                                                        else 3 if age < 67 else 4 if age < 73 else 5])
        if employed:
            major = g.weighted(list("123456789"), [12, 40, 22, 6, 8, 1, 4, 3, 4] if tertiary
                               else [5, 4, 14, 12, 28, 4, 16, 9, 8])
            code, answer = g.pick(OCCUPATIONS[major])
            if g.chance(20):
                code, answer = "9998", g.pick(VAGUE_OCCUPATIONS)
            elif g.chance(5):
                code, answer = "9999", ""
            elif g.chance(150):
                answer = answer + ", " + g.pick(["heltid", "deltid", "vikariat", "i kommunen", "i privat bedrift"])
            full_time = g.chance(800)
            workhrs = g.bell(38, 6) if full_time else g.between(8, 30)
            if g.chance(10):
                workhrs = 998
            elif g.chance(5):
                workhrs = 999
            if g.chance(150):
                commute = -1
            elif g.chance(7):
                commute = -9
            else:
                commute = max(2, g.bell(22, 18)) + (g.between(20, 90) if g.chance(120) else 0)
        else:
            code, answer, workhrs, commute = "0000", "", 997, -2
        owner_share = [300, 620, 800, 780][grp]
        if g.chance(10):
            tenure = 9
        elif g.chance(owner_share):
            tenure = g.weighted([1, 2], [82, 18])
        else:
            tenure = g.weighted([3, 4], [90, 10])
        if g.chance(8):
            dwellsz = 0
        elif g.chance(12):
            dwellsz = g.pick([9997, 9997, 9998, 9999])
        else:
            dwellsz = max(18, g.bell(45 + 18 * hhsize + (40 if tenure == 1 else 0), 30))
        span = max(1, (age - 16) * 365)
        moved = intdate - datetime.timedelta(days=g.below(min(span, 40 * 365)))
        p = g.below(100)
        movedate = "" if p < 5 else date_text(moved, 3 if p < 65 else 2 if p < 85 else 1)
        hp = [[45, 38, 12, 4, 1], [35, 40, 17, 6, 2], [26, 40, 22, 9, 3], [18, 38, 28, 12, 4]][grp]
        health = 8 if g.chance(4) else 9 if g.chance(2) else g.weighted([1, 2, 3, 4, 5], hp)
        bmi = "" if g.chance(40) else "%d.%d" % divmod(max(155, min(480, g.bell(255 + 4 * grp, 40))), 10)
        lifesat = 98 if g.chance(6) else 99 if g.chance(3) else g.weighted(
            list(range(11)), [1, 1, 2, 3, 4, 8, 10, 18, 26, 17, 10])
        if employed and workhrs < 997:
            wage = max(20000, g.bell(560000, 180000) * min(workhrs, 60) // 38)
            if age < 20:
                wage //= 3
            if g.chance(30):
                wage = wage * 5 // 2
            wageinc = money(min(wage, 9999900), 100)
        elif employed:
            wageinc = money(g.bell(480000, 150000), 100)
        else:
            wageinc = money(g.below(80000), 100) if g.chance(300) else 0
        pension = g.bell(290000, 60000) if age >= 67 else 0
        others = sum(g.bell(330000, 200000) for _ in range(hhsize - 1)) if age >= 20 else g.bell(900000, 300000)
        hhinc = money(max(60000, (wageinc + pension + max(0, others)) * 72 // 100), 100)
        if tenure in (1, 2):
            gross = g.bell(3500000 + 600000 * grp, 2500000) + g.below(900000)
        else:
            gross = g.below(800000)
        if g.chance(2):
            gross = g.between(50, 5000) * 1000000
        hhwlth = money(max(0, gross), 1000)
        if tenure in (1, 2):
            debt = max(0, g.bell([2800000, 2400000, 1200000, 200000][grp], 1200000))
        else:
            debt = g.below(500000) if age < 35 else g.below(100000)
        netwlth = hhwlth - money(debt, 1000)
        comment = g.pick(COMMENTS) if g.chance(30) else ""
        design = pop * 1000 * total_sw // (PERSONS * sample_weight[ci])
        adjust = [1150, 950, 960, 1000][grp] + (20 if sex == 1 else -20)
        weight = design * adjust * g.between(850, 1150) // 100  # ten-thousandths
        rows.append([pid, hhid, date_text(intdate), mode, weight, sex, age, birthyr, county, hhsize, educ,
                     code, answer, workhrs, commute, tenure, dwellsz, movedate, health, bmi, lifesat,
                     wageinc, hhinc, hhwlth, netwlth, "", comment, _region,
                     8 if code == "9998" else 9 if code == "9999" else 1 if employed else 2])
        info.append((pid, age, intdate, employed, weight))
    # Calibrate the weights so that they add up to the population.
    population = sum(pop for _, pop, _ in COUNTIES) * 1000 * 10000
    total = sum(r[4] for r in rows)
    for r in rows:
        r[4] = fixed4(r[4] * population // total)
    return rows, info


def make_followups(g, info):
    adults = [i for i, (_, age, intdate, _, _) in enumerate(info)
              if age >= 18 and intdate <= datetime.date(2023, 11, 10)]
    chosen = set()
    while len(chosen) < FOLLOWUPS:
        chosen.add(g.pick(adults))
    last_day = datetime.date(2023, 12, 22)
    rows = []
    for fid, idx in enumerate(sorted(chosen), start=1):
        pid, age, intdate, employed, weight = info[idx]
        day = min(last_day, intdate + datetime.timedelta(days=g.between(7, 42)))
        weekday = day.isoweekday()
        fweight = weight * PERSONS * g.between(600, 1600) // (FOLLOWUPS * 1000)
        sleep = 9999 if g.chance(10) else g.bell(460, 60)
        workday = employed and weekday <= 5 and not g.chance(100)
        paidwork = g.bell(450, 60) if workday else (g.bell(240, 120) if employed and g.chance(80) else 0)
        paidwork = max(0, paidwork)
        screen = max(0, g.bell(150 if workday else 240, 120))
        stress = 9 if g.chance(15) else g.weighted([1, 2, 3, 4, 5], [12, 30, 32, 18, 8] if workday else [25, 35, 25, 11, 4])
        if g.chance(12):
            mainact = "X99"
        elif workday:
            mainact = "W01"
        elif age < 25 and g.chance(400):
            mainact = "W02"
        else:
            mainact = g.pick(MAIN_ACTIVITIES[2:])
        p = g.below(1000)
        note = g.pick(LONG_NOTES) if p < 5 else g.pick(NOTES) if p < 300 else ""
        returned = "" if g.chance(50) else date_text(day + datetime.timedelta(days=g.between(1, 20)))
        rows.append([fid, pid, date_text(day), weekday, "", sleep, paidwork, screen, stress, mainact, note, returned, fweight])
    population = sum(pop for _, pop, _ in COUNTIES) * 1000 * 10000
    total = sum(r[12] for r in rows)
    for r in rows:
        r[4] = fixed4(r.pop() * population // total)
    add_followup_details(rows)
    return rows


def add_followup_details(rows):
    """The later follow-up columns, drawn from a generator of their own so that the earlier
    columns keep their values."""
    g = Generator(SEED + 1)
    for r in rows:
        sleep, mainact = r[5], r[9]
        # Distance in km, no decimals set: -1 refused, 9998 not asked.
        tenths = -10 if g.chance(8) else 99980 if g.chance(10) else g.below(600) if g.chance(800) else 0
        travel = "%d" % (tenths // 10) if tenths % 10 == 0 else "%d.%d" % (tenths // 10, tenths % 10)
        # Hours of main sleep with one implied decimal, as keyed in the diary file.
        sleephours = "" if sleep == 9999 else "%d.%d" % (sleep * 10 // 60 // 10, sleep * 10 // 60 % 10)
        with_whom = 9 if g.chance(20) else g.weighted([1, 2, 3], [40, 45, 15])
        quality = 9 if g.chance(25) else g.weighted([1, 2, 3, 4, 5], [5, 15, 30, 35, 15])
        detail = g.pick(ACTIVITY_DETAILS[mainact])
        diarytext = g.pick(DIARY_TEXTS) if g.chance(30) else ""
        formver = 2 if r[2] >= "2023-09-01" else 1
        r += [travel, sleephours, with_whom, quality, detail,
              diarytext, formver]


PERSON_COLUMNS = ["PID", "HHID", "INTDATE", "MODE", "WEIGHT", "SEX", "AGE", "BIRTHYR", "COUNTY", "HHSIZE", "EDUC",
                  "OCC", "OCCTEXT", "WORKHRS", "COMMUTE", "TENURE", "DWELLSZ", "MOVEDATE", "HEALTH", "BMI", "LIFESAT",
                  "WAGEINC", "HHINC", "HHWLTH", "NETWLTH", "INCABR", "COMMENT", "REGION",
                  "WORKSTAT"]
FOLLOWUP_COLUMNS = ["FID", "PID", "DIARYDAY", "WEEKDAY", "FWEIGHT", "SLEEP", "PAIDWORK", "SCREEN", "STRESS",
                    "MAINACT", "NOTE", "RETURNED", "TRAVELKM", "SLEEPH", "WITH", "sleep.quality",
                    "MainActivityDetail", "DIARYTEXT", "FORMVER"]


def write_csv(path, columns, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(columns)
        w.writerows(rows)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_data.py OUT_FOLDER\n")
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    g = Generator(SEED)
    persons, info = make_persons(g)
    followups = make_followups(g, info)
    write_csv(os.path.join(out, "persons.csv"), PERSON_COLUMNS, persons)
    write_csv(os.path.join(out, "followup.csv"), FOLLOWUP_COLUMNS, followups)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
