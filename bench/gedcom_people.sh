#!/usr/bin/env bash
# Prints a generated GEDCOM file of the given number of persons (default
# 100,000) on standard output, for the GEDCOM benchmarks. The file has the
# shape of a real family tree, and is the same on every run and machine:
# founder couples whose families have children generation after generation,
# children who marry spouses from outside (a few twice); births, christenings,
# deaths, burials, residences, occupations and a few titles, with the usual
# date forms (day, month or year only, ABT, EST, BEF, AFT, BET ... AND,
# FROM ... TO) and places of one to four levels; notes continued with CONT and
# CONC, shared notes and sources cited by events; UTF-8 names and places.
# Individuals come first, then families, shared notes and sources.
set -euo pipefail
. "$(dirname "$0")/whole_number.sh"
optional_count persons persons 100000 "$@"
rest=$(mktemp)
trap 'rm -f "$rest"' EXIT
LC_ALL=C awk -v n="$persons" -v rest="$rest" '
# A Park-Miller generator: exact in the doubles of every awk, so that each
# awk gives the same file.
function random(m) {
    seed = (seed * 16807) % 2147483647
    return int(seed / 2147483647 * m)
}
function percent(p) { return random(100) < p }
function pick(list, count) { return list[1 + random(count)] }

function month() { return months[1 + random(12)] }
function day() { return (1 + random(28)) " " month() " " }

# A date of the year in one of the forms that real files mix.
function date(year,    p) {
    p = random(100)
    if (p < 55) return day() year
    if (p < 63) return month() " " year
    if (p < 73) return year
    if (p < 81) return "ABT " year
    if (p < 84) return "EST " year
    if (p < 86) return "CAL " year
    if (p < 89) return "BEF " year
    if (p < 92) return "AFT " year
    if (p < 97) return "BET " year " AND " (year + 1 + random(5))
    return "ABT " month() " " year
}

# Town t lies in county t % counties, county c in region c % regions, region
# r in country r % countries; an event names one to four of those levels.
function place(t,    c, r, p) {
    c = t % countyCount
    r = c % regionCount
    p = random(100)
    if (p < 5) return towns[t]
    if (p < 15) return towns[t] ", " countries[1 + r % countryCount]
    if (p < 30) return towns[t] ", " counties[1 + c] ", " regions[1 + r]
    return towns[t] ", " counties[1 + c] ", " regions[1 + r] ", " countries[1 + r % countryCount]
}
function nearby(home) { return percent(75) ? home : random(townCount) }

function citation(level) {
    printf "%d SOUR @S%d@\n%d PAGE Folio %d\n", level, 1 + random(sourceCount), level + 1, 1 + random(400)
}

function event(tag, year, town, cite) {
    printf "1 %s\n2 DATE %s\n2 PLAC %s\n", tag, date(year), place(town)
    if (cite) citation(2)
}

function residence(from, town,    p) {
    p = random(100)
    if (p < 50) printf "1 RESI\n2 DATE FROM %d TO %d\n", from, from + 1 + random(20)
    else if (p < 70) printf "1 RESI\n2 DATE FROM %s\n", date(from)
    else printf "1 RESI\n2 DATE %d\n", from
    printf "2 PLAC %s\n", place(town)
}

# A note of one to three paragraphs; a paragraph is cut into CONC lines
# inside a word, as exporters cut long texts.
function note(    paragraphs, i, line, s, tag) {
    tag = "1 NOTE "
    paragraphs = 1 + random(3)
    for (i = 1; i <= paragraphs; i++) {
        line = ""
        for (s = 2 + random(4); s > 0; s--) {
            split(pick(sentences, sentenceCount), cut, "|")
            if (length(line) + length(cut[1]) + length(cut[2]) > 200) {
                printf "%s%s%s\n", tag, line, cut[1]
                tag = "2 CONC "
                line = cut[2]
            } else {
                line = line cut[1] cut[2]
            }
        }
        sub(/ $/, "", line)
        printf "%s%s\n", tag, line
        tag = "2 CONT "
    }
}

function change() {
    printf "1 CHAN\n2 DATE %s%d\n3 TIME %02d:%02d:%02d\n", day(), 2005 + random(20), random(24), random(60), random(60)
}

function given(sex,    name) {
    name = sex == "M" ? pick(men, menCount) : pick(women, womenCount)
    if (percent(20)) name = name " " (sex == "M" ? pick(men, menCount) : pick(women, womenCount))
    return name
}

# Prints one individual; famc and the spouse families are 0 when absent.
function person(id, sex, surname, born, home, famc, fams, fams2,    first, death, buried) {
    first = given(sex)
    printf "0 @I%d@ INDI\n1 NAME %s /%s/\n2 GIVN %s\n2 SURN %s\n1 SEX %s\n", id, first, surname, first, surname, sex
    if (percent(92)) event("BIRT", born, famc ? home : nearby(home), percent(30))
    if (percent(35)) event("CHR", born, famc ? home : nearby(home), percent(10))
    if (percent(40)) printf "1 OCCU %s\n", pick(occupations, occupationCount)
    if (percent(1)) {
        printf "1 TITL %s\n", pick(titles, titleCount)
        if (percent(60)) printf "2 DATE FROM %d TO %d\n", born + 20, born + 30 + random(30)
    }
    if (percent(20)) residence(born + 20 + random(20), nearby(home))
    death = born + (percent(8) ? random(3) : 35 + random(60))
    if (death < 2024 && percent(85)) {
        event("DEAT", death, nearby(home), percent(20))
        if (percent(45)) event("BURI", death, nearby(home), 0)
    }
    if (percent(12)) note()
    if (percent(5)) printf "1 NOTE @N%d@\n", 1 + random(noteCount)
    if (percent(10)) citation(1)
    if (famc) printf "1 FAMC @F%d@\n", famc
    if (fams) printf "1 FAMS @F%d@\n", fams
    if (fams2) printf "1 FAMS @F%d@\n", fams2
    change()
}

# A new family of two persons whose members are known, to be written when its
# children have been made.
function family(husband, wife, married, surname, home) {
    ++families
    fh[families] = husband; fw[families] = wife; fy[families] = married
    fs[families] = surname; ft[families] = home
    return families
}

function founders(    husband, born, home, f) {
    born = 1600 + random(60)
    home = random(townCount)
    if (count + 2 > n) {
        person(++count, "M", pick(surnames, surnameCount), born, home, 0, 0, 0)
        return
    }
    husband = ++count
    f = family(husband, husband + 1, born + 20 + random(10), pick(surnames, surnameCount), home)
    person(husband, "M", fs[f], born, home, 0, f, 0)
    person(++count, "F", pick(surnames, surnameCount), born + 2 - random(8), home, 0, f, 0)
}

# A child of the family, and when the child marries the spouse too.
function child(f, born,    sex, self, spouse, spouse2, fams, fams2, married, home, surname) {
    self = ++count
    sex = percent(51) ? "M" : "F"
    if (born < 1995 && count + 1 <= n && percent(70)) {
        spouse = ++count
        married = born + 18 + random(15)
        home = nearby(ft[f])
        surname = sex == "M" ? fs[f] : pick(surnames, surnameCount)
        fams = sex == "M" ? family(self, spouse, married, surname, home) : family(spouse, self, married, surname, home)
        if (count + 1 <= n && percent(5)) {
            spouse2 = ++count
            surname = sex == "M" ? fs[f] : pick(surnames, surnameCount)
            married += 8 + random(10)
            fams2 = sex == "M" ? family(self, spouse2, married, surname, home) : family(spouse2, self, married, surname, home)
        }
    }
    person(self, sex, fs[f], born, ft[f], f, fams, fams2)
    if (spouse) person(spouse, sex == "M" ? "F" : "M", sex == "M" ? pick(surnames, surnameCount) : fs[fams], born + 3 - random(7), home, 0, fams, 0)
    if (spouse2) person(spouse2, sex == "M" ? "F" : "M", sex == "M" ? pick(surnames, surnameCount) : fs[fams2], born + 3 - random(7), home, 0, fams2, 0)
}

# Makes the children of the family and writes it.
function children(f, makeChildren,    k, j, made, kids, born) {
    k = makeChildren ? childCounts[1 + random(childCountTotal)] : 0
    born = fy[f]
    for (made = 0; made < k && count < n; made++) {
        born += 1 + random(3)
        kids[made] = count + 1
        child(f, born)
    }
    printf "0 @F%d@ FAM\n1 HUSB @I%d@\n1 WIFE @I%d@\n", f, fh[f], fw[f] > rest
    printf "1 MARR\n2 DATE %s\n2 PLAC %s\n", date(fy[f]), place(ft[f]) > rest
    if (percent(15)) printf "2 SOUR @S%d@\n", 1 + random(sourceCount) > rest
    for (j = 0; j < made; j++) printf "1 CHIL @I%d@\n", kids[j] > rest
    if (percent(3)) printf "1 DIV\n2 DATE %d\n", fy[f] + 5 + random(20) > rest
    delete fh[f]; delete fw[f]; delete fy[f]; delete fs[f]; delete ft[f]
}

BEGIN {
    seed = 20240229
    split("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC", months, " ")
    menCount = split("Jean Pierre José Søren Łukasz François Émile Jörg Mikołaj Ørjan Andrés Nikolai Henri Louis Jakob Matthias Ioannis Zoltán Dmitri Wilhelm Øystein Tomáš Antoine Joaquín Ludovic Ángel Karl Johann Thomas William John James Guillaume Étienne Benoît Jérôme Rémi Niccolò Sebastián Håkon Bartholomäus Friedrich Michał Jiří Ferenc", men, " ")
    womenCount = split("Marie Anne Françoise Zoë Agnès Chloé Jeanne Małgorzata Inès Renée Hélène Brigitte Åsa Maëlle Dörte Eugénie Ludmila Ágnes Márta Begoña Elżbieta Noémie Marguerite Catherine Élise Anaïs Ingrid Jóhanna Ana Mary Elizabeth Sarah Margaret Anna Maria Katharina Barbara Céline Léonie Geneviève Sofía Björk Žofie Ilse", women, " ")
    surnameCount = split("Lefèvre Müller Dvořák Gómez Nguyễn Søndergaard Kowalski Łęcki Öztürk Martin Bernard Dubois Durand Moreau Laurent Simon Michel García Fernández Schröder Weiß Šimek Pérez Håkansson Björklund Žukauskas Brontë Ibáñez Mäkinen Petit Roux Fontaine Smith Johnson Brown Taylor Wilson Schmidt Schneider Fischer Meyer Wagner Becker Hoffmann Rossi Russo Ferrari Esposito Bianchi Romano Novák Svoboda Horváth Nagy Kovács Szabó Jensen Nielsen Hansen Andersson Johansson Karlsson Nowak Wiśniewski Wójcik Kamiński Lewandowski Zieliński Szymański Dąbrowski Kozłowski Jankowski Mazur Krawczyk Piotrowski Grabowski Pawłowski Michalski Król Wieczorek Jabłoński Wróbel Nowakowski Majewski Olszewski Stępień Malinowski Jaworski Adamczyk Dudek Nowicki Pawlak Górski Witkowski Walczak Sikora Baran Rutkowski Michalak Szewczyk Ostrowski Tomaszewski Pietrzak Marciniak Wróblewski Zalewski Jakubowski Jasiński Zawadzki Sadowski Bąk Chmielewski Włodarczyk Borkowski Czarnecki Sawicki Sokołowski Urbański Kubiak Maciejewski Szczepański Kucharski Wilk Kalinowski Lis Mazurek Wysocki Adamski Kaźmierczak Wasilewski Sobczak Czerwiński Andrzejewski Cieślak Głowacki Zakrzewski Kołodziej Sikorski Krajewski Gajewski Szymczak Szulc Baranowski Laskowski Brzeziński Makowski Ziółkowski Przybylski Domański Nowacki Borowski Błaszczyk Chojnacki Ciesielski Mróz Szczepaniak Wesołowski Górecki Krupa Kaczmarczyk Leszczyński Lipiński Kowalewski Urbaniak Kozak Kania Mikołajczyk Czajkowski Mucha Tomczak Kozieł Markowski Kowalczuk Nawrocki Brzozowski Janik Musiał Wawrzyniak Markiewicz Orłowski Tomczyk Jarosz Kołodziejczyk Kurek Kopeć Żak Wolski Łuczak Dziedzic Kot Stasiak Stankiewicz Piątek Jóźwiak Urban Dobrowolski Pawlik Kruk Domagała Piasecki Wierzbicki Karpiński Jastrzębski Polak Zięba Janicki Wójtowicz Stefański Sosnowski Bednarek Majchrzak Bielecki Małecki Maj Sowa Milczarek Kulesza Grzelak Skrzypczak Rogalski Wrona", surnames, " ")
    occupationCount = split("Cordonnier|Bäcker|Tisserand|Meunier|Schmied|Labourer|Farmer|Teacher|Notaire|Curé|Charpentier|Weaver|Tailleur de pierre|Agricultural labourer|Domestic servant|Sailor|Miner|Innkeeper|Müllerin|Sage-femme|Merchant|Clerk|Journalier|Boulanger|Forgeron|Żołnierz|Rolnik|Kupiec|Fisherman|Carpenter", occupations, "|")
    titleCount = split("Baron|Baronne|Comte|Comtesse|Freiherr|Graf|Gräfin|Sir|Lady|Marquis|Duc|Hrabia|Vicomte", titles, "|")
    countryCount = split("France|Deutschland|Polska|España|Italia|Česko|Sverige|England", countries, "|")
    regionCount = split("Île-de-France|Bretagne|Bayern|Sachsen|Małopolska|Śląsk|Andalucía|Galicia|Toscana|Lombardia|Morava|Čechy|Skåne|Norrland|Yorkshire|Kent|Auvergne|Provence|Pomorze|Westfalen|Aragón|Piemonte|Dalarna|Cornwall", regions, "|")
    prefixCount = split("|Saint-|Le |Nieder-|Bad |Villa |Nova |Upper |Święta |San ", prefixes, "|")
    rootCount = split("Étienne|Brieuc|Aubin|Mérignac|Gallen|Łęka|Brno|Córdoba|Évora|Nîmes|Göteborg|Århus|Kraków|Köln|Zürich|Besançon|Orléans|Poznań|Toruń|Gdańsk|Plzeň|Jönköping|Málaga|Lübeck|Münster|Tübingen|Bydgoszcz|Béziers|Saint-Malo|Lucca|Pavia|Sevilla|Gijón|Lund|Uppsala|Whitby|Dover|Penzance|Thiers|Aix|Riom|Olomouc|Opava|Jihlava|Kutná Hora|Wieliczka|Tarnów|Zamość|Łomża|Żywiec|Rzeszów|Płock|Soria|Teruel|Huesca|Cuneo|Asti|Biella|Falun|Mora", roots, "|")
    suffixCount = split("|-sur-Mer|-le-Château|-la-Forêt| an der Elbe| am Main|-Wielka|-Mała| de la Sierra| di Sopra| di Sotto|-en-Bray|-lès-Bains| Nord| Süd| Górna| Dolna| Vieux| Neuf|-sur-Loire|-sur-Saône| Alto| Bajo| Över| Neder", suffixes, "|")
    townCount = int(n / 40)
    if (townCount < 50) townCount = 50
    if (townCount > prefixCount * rootCount * suffixCount) townCount = prefixCount * rootCount * suffixCount
    for (t = 0; t < townCount; t++) {
        towns[t] = prefixes[1 + int(t / (rootCount * suffixCount)) % prefixCount] roots[1 + t % rootCount] suffixes[1 + int(t / rootCount) % suffixCount]
    }
    countyCount = int(townCount / 15) + 1
    for (c = 0; c < countyCount; c++) counties[1 + c] = "Canton de " roots[1 + (c * 7) % rootCount] (c >= rootCount ? " " (1 + int(c / rootCount)) : "")
    sentenceCount = split("Baptised in the par|ish church by the curé. #Witnesses were his unc|le and the miller of the village. #Il a émig|ré vers le Nouveau Monde en compagnie de son frère. #Die Familie zog n|ach dem großen Brand in die Stadt. #Recorded in the cen|sus as head of household, with four servants. #She kept the in|n on the market square for thirty years. #Name also spelt with a sing|le consonant in the parish register. #Mentioned in the will of her gr|andfather, together with her two sisters. #Served in the reg|iment of the line during the campaign in the east. #Jego ojciec był kow|alem we wsi, a matka pochodziła z miasta. #The date of birth is give|n differently in the marriage record. #Inherited the farm fr|om an uncle who had no children of his own. #Lived at the corn|er of the church street and the old mill lane. #Buried in the fam|ily grave beside her first husband.", sentences, "#")
    # Children of a family: none to nine, about three on average.
    childCountTotal = split("0 0 0 1 1 1 1 2 2 2 2 2 3 3 3 3 3 4 4 4 4 5 5 5 6 6 7 8 9", childCounts, " ")
    noteCount = int(n / 100) + 1
    sourceCount = int(n / 1000) + 3
    print "0 HEAD\n1 SOUR BENCH\n2 NAME Generated family tree\n2 VERS 1.0\n1 DEST ANY"
    print "1 DATE 1 MAR 2024\n2 TIME 12:00:00\n1 SUBM @U1@\n1 FILE people.ged"
    print "1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 LANG English"
    print "0 @U1@ SUBM\n1 NAME Générateur de données"
    # Several founder couples, so that the generations stay within the years
    # that real files cover.
    foundersWanted = int(n / 2000) + 1
    for (i = 0; i < foundersWanted && count + 2 <= n; i++) founders()
    for (f = 1; count < n; f++) {
        if (f > families) founders()
        if (f <= families) children(f, 1)
    }
    for (; f <= families; f++) children(f, 0)
    for (i = 1; i <= noteCount; i++) {
        printf "0 @N%d@ NOTE Family tradition holds that the household came from %s.\n", i, towns[random(townCount)] > rest
        printf "1 CONT Compare the entries of the parish of %s, which give other dates.\n", towns[random(townCount)] > rest
    }
    for (i = 1; i <= sourceCount; i++) {
        printf "0 @S%d@ SOUR\n1 TITL Registres paroissiaux de %s, %d–%d\n", i, towns[random(townCount)], 1600 + 10 * (i % 30), 1650 + 10 * (i % 30) > rest
        printf "1 AUTH Archives départementales\n1 PUBL Microfilm %d\n", 1000 + i > rest
    }
    print "0 TRLR" > rest
}'
cat "$rest"
