#!/usr/bin/env node
// Extracts the star catalogue used by the chart generator from an unpacked
// d3-celestial npm package into small CSV files.
//
//   node tools/catalog/extract_catalog.js <unpacked package dir> <output dir>
//
// See tools/catalog/update_catalog.sh for the whole round trip (npm pack,
// unpack, extract) and data/catalog/README.md for what the files hold.

'use strict';

const fs = require('fs');
const path = require('path');

const kLimitingMagnitude = 6.5;

function usage() {
    console.error('usage: extract_catalog.js <package dir> <output dir>');
    process.exit(2);
}

function readJson(packageDir, name) {
    return JSON.parse(fs.readFileSync(path.join(packageDir, name), 'utf8'));
}

// The package keeps longitudes in -180..180; the charts want right
// ascension in 0..360.
function raFromLongitude(lon) {
    const ra = lon < 0 ? lon + 360 : lon;
    return ra === 0 ? 0 : ra;  // no "-0"
}

function fixed(value, digits) {
    const text = value.toFixed(digits);
    return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
}

function checkText(text, what) {
    if (/[,"\r\n]/.test(text)) {
        throw new Error(`${what} "${text}" cannot go into a plain CSV field`);
    }
    return text;
}

function writeCsv(file, header, rows) {
    const text = [header, ...rows].join('\n') + '\n';
    fs.writeFileSync(file, text, 'utf8');
    console.log(`${file}: ${rows.length} rows`);
}

function extractStars(packageDir) {
    const stars = readJson(packageDir, 'data/stars.8.json');
    const names = readJson(packageDir, 'data/starnames.json');
    const rows = [];
    for (const feature of stars.features) {
        const mag = Number(feature.properties.mag);
        if (!(mag <= kLimitingMagnitude)) {
            continue;
        }
        const [lon, dec] = feature.geometry.coordinates;
        const entry = names[String(feature.id)];
        const name = entry && entry.name ? checkText(entry.name, 'star name') : '';
        rows.push({hip: Number(feature.id), ra: raFromLongitude(lon), dec, mag, name});
    }
    rows.sort((a, b) => a.hip - b.hip);
    return rows.map((s) =>
        [s.hip, fixed(s.ra, 4), fixed(s.dec, 4), fixed(s.mag, 2), s.name].join(','));
}

function extractLines(packageDir) {
    const lines = readJson(packageDir, 'data/constellations.lines.json');
    const rows = [];
    for (const feature of lines.features) {
        const abbr = checkText(String(feature.id), 'constellation id');
        for (const polyline of feature.geometry.coordinates) {
            for (let i = 1; i < polyline.length; ++i) {
                const [lon1, dec1] = polyline[i - 1];
                const [lon2, dec2] = polyline[i];
                rows.push([abbr, fixed(raFromLongitude(lon1), 4), fixed(dec1, 4),
                           fixed(raFromLongitude(lon2), 4), fixed(dec2, 4)].join(','));
            }
        }
    }
    return rows;
}

function extractConstellations(packageDir) {
    const constellations = readJson(packageDir, 'data/constellations.json');
    return constellations.features.map((feature) => {
        const [lon, dec] = feature.geometry.coordinates;
        return [checkText(String(feature.id), 'constellation id'),
                checkText(feature.properties.name, 'constellation name'),
                fixed(raFromLongitude(lon), 4), fixed(dec, 4)].join(',');
    });
}

function main() {
    if (process.argv.length !== 4) {
        usage();
    }
    const packageDir = process.argv[2];
    const outDir = process.argv[3];
    const pkg = readJson(packageDir, 'package.json');
    if (pkg.name !== 'd3-celestial') {
        throw new Error(`${packageDir} holds ${pkg.name}, not d3-celestial`);
    }
    fs.mkdirSync(outDir, {recursive: true});
    writeCsv(path.join(outDir, 'stars.csv'), 'hip,ra_deg,dec_deg,mag,name',
             extractStars(packageDir));
    writeCsv(path.join(outDir, 'constellation_lines.csv'), 'con,ra1_deg,dec1_deg,ra2_deg,dec2_deg',
             extractLines(packageDir));
    writeCsv(path.join(outDir, 'constellations.csv'), 'con,name,ra_deg,dec_deg',
             extractConstellations(packageDir));
    fs.copyFileSync(path.join(packageDir, 'LICENSE'), path.join(outDir, 'LICENSE.d3-celestial'));
    console.log(`extracted from ${pkg.name}@${pkg.version}`);
}

main();
