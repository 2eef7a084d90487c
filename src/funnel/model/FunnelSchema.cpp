/*
 * Holds the JSON Schema of "funnel-builder.json" as one fixed text and hands it out as bytes. The
 * schema describes the whole document, from identity and wizard step through project, pages, brand
 * and content to the technical choices, with the font shape defined once under "$defs" and
 * referenced for heading and body. Nothing here validates a document or reads the config types, so
 * a changed field, enum value or range has to be carried over into the text by hand. The same goes
 * for the logo paths under "x-files", which repeat those planned in FunnelLogoFiles::paths.
 */
#include "FunnelSchema.h"

namespace {
// Written by hand, not through QJsonObject, which would sort the members.
constexpr char kSchema[] = R"json({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "$id": "funnel-builder.v1.json",
  "title": "NB Funnel-Builder Projekt (funnel-builder.json)",
  "description": "Pfade in project.folder mit ~ für den Benutzerordner; alle Dateipfade in brand.logo.files relativ zum Projektordner. Unbekannte Felder beim Lesen ignorieren.",
  "type": "object",
  "required": ["schema", "version", "id", "createdAt", "updatedAt", "app", "step", "start", "project", "funnel", "brand", "content", "tech"],
  "properties": {
    "schema": { "const": "nb-funnel-builder" },
    "version": { "const": 1 },
    "id": { "type": "string", "description": "UUID, klein geschrieben" },
    "createdAt": { "type": "string", "format": "date-time" },
    "updatedAt": { "type": "string", "format": "date-time" },
    "app": {
      "type": "object",
      "required": ["name", "version"],
      "properties": {
        "name": { "type": "string" },
        "version": { "type": "string" }
      }
    },
    "step": { "type": "integer", "minimum": 1, "maximum": 6, "description": "zuletzt erreichter Schritt (Entwurf fortsetzen); 6 = gebaut" },
    "start": {
      "type": "object",
      "required": ["source"],
      "properties": {
        "source": { "enum": ["new", "template", "funnelHack", "website"] },
        "templateId": { "type": ["string", "null"] },
        "templateTitle": { "type": ["string", "null"] },
        "funnelHackUrl": { "type": ["string", "null"] },
        "funnelHackFolder": { "type": ["string", "null"] },
        "websiteUrl": { "type": ["string", "null"] }
      }
    },
    "project": {
      "type": "object",
      "required": ["name", "slug", "folder", "domain"],
      "properties": {
        "name": { "type": "string" },
        "slug": { "type": "string" },
        "folder": { "type": "string" },
        "domain": { "type": "string" }
      }
    },
    "funnel": {
      "type": "object",
      "required": ["type", "pages"],
      "properties": {
        "type": { "enum": ["freebie", "webinar", "sales", "application", "quiz", "website", "biolink"] },
        "pages": {
          "type": "array",
          "items": {
            "type": "object",
            "required": ["id", "title", "goal", "cta", "enabled", "optional", "placeholder"],
            "properties": {
              "id": { "type": "string" },
              "title": { "type": "string" },
              "goal": { "type": "string" },
              "cta": { "type": "string" },
              "enabled": { "type": "boolean" },
              "optional": { "type": "boolean" },
              "placeholder": { "type": "boolean" }
            }
          }
        }
      }
    },
    "brand": {
      "type": "object",
      "required": ["mode", "paletteId", "colors", "fontPairId", "fonts", "logo"],
      "properties": {
        "mode": { "enum": ["dark", "light"] },
        "paletteId": { "type": "string", "description": "id aus funnel-builder-presets.json oder \"custom\"" },
        "colors": {
          "type": "object",
          "required": ["primary", "onPrimary", "accent", "background", "surface", "text", "muted"],
          "additionalProperties": false,
          "patternProperties": {
            ".*": { "type": "string", "pattern": "^#[0-9a-f]{6}$" }
          }
        },
        "fontPairId": { "type": "string" },
        "fonts": {
          "type": "object",
          "required": ["heading", "body"],
          "properties": {
            "heading": { "$ref": "#/$defs/font" },
            "body": { "$ref": "#/$defs/font" }
          }
        },
        "logo": {
          "type": "object",
          "required": ["mode", "generator", "files"],
          "properties": {
            "mode": { "enum": ["none", "upload", "generator"] },
            "uploadFile": { "type": ["string", "null"] },
            "generator": {
              "type": "object",
              "required": ["text", "fontFamily", "weight", "letterSpacing", "uppercase", "accent", "symbol", "variant"],
              "properties": {
                "text": { "type": "string" },
                "fontFamily": { "type": "string" },
                "weight": { "type": "integer" },
                "letterSpacing": { "type": "number", "description": "em" },
                "uppercase": { "type": "boolean" },
                "accent": { "enum": ["none", "first", "last", "secondWord", "dot"] },
                "symbol": { "enum": ["none", "circle", "square", "monogram"] },
                "variant": { "type": "integer", "minimum": 1, "maximum": 6 }
              }
            },
            "files": { "type": "array", "items": { "type": "string" } }
          }
        },
        "portraitFile": { "type": ["string", "null"] },
        "fontNote": { "type": ["string", "null"], "description": "optional (ab NUBRIK 1.6.0): Hinweis, wenn das Vorbild eine nicht freie Schrift nutzt – „Vorbild nutzt X (Lizenz prüfen); Vorschlag: Y“" }
      }
    },
    "content": {
      "type": "object",
      "required": ["offer", "audience", "outcome", "price", "ctaChannel", "whatsappNumber", "whatsappText", "email", "calendarUrl", "address", "language", "legal"],
      "properties": {
        "offer": { "type": "string" },
        "audience": { "type": "string" },
        "outcome": { "type": "string" },
        "price": { "type": "string" },
        "ctaChannel": { "enum": ["whatsapp", "email", "calendar"] },
        "whatsappNumber": { "type": "string" },
        "whatsappText": { "type": "string" },
        "email": { "type": "string" },
        "calendarUrl": { "type": "string" },
        "address": { "enum": ["du", "sie"] },
        "language": { "type": "string" },
        "legal": {
          "type": "object",
          "required": ["company", "imprintNote"],
          "properties": {
            "company": { "type": "string" },
            "imprintNote": { "type": "string" }
          }
        }
      }
    },
    "tech": {
      "type": "object",
      "required": ["agent", "framework", "hosting", "lovable"],
      "properties": {
        "agent": { "enum": ["claude", "codex"] },
        "framework": { "type": "boolean" },
        "hosting": { "enum": ["vercel", "none"] },
        "lovable": { "type": "boolean" }
      }
    },
    "depth": {
      "type": ["object", "null"],
      "additionalProperties": { "type": "string" },
      "description": "optional (ab NUBRIK 2.12): vertiefende Antworten, Stilrichtung, Material (Schlüssel → Text). brand.paletteId \"auto\" = Look wird in Stufe 2 entwickelt, dann ohne brand.json/tokens.css"
    }
  },
  "$defs": {
    "font": {
      "type": "object",
      "required": ["family", "weights", "fallback"],
      "properties": {
        "family": { "type": "string" },
        "weights": { "type": "array", "items": { "type": "integer" } },
        "fallback": { "type": "string" }
      }
    }
  },
  "x-files": {
    "description": "Dateien, die „Funnel bauen“ im Projektordner erzeugt (identisch auf jedem Betriebssystem)",
    "always": ["BRIEFING.md", "FUNNEL.md", "START-PROMPT.md", "funnel-builder.json", "brand/brand.json", "brand/tokens.css"],
    "logoGenerator": ["brand/logo.svg", "brand/logo-hell.svg", "brand/logo-dunkel.svg", "brand/favicon.svg", "brand/logo.png"],
    "logoUpload": ["brand/logo.<svg|png|jpg|webp>", "brand/favicon.svg"],
    "portrait": ["brand/portrait.<ext>"],
    "withoutFramework": ["AGENTS.md", "CLAUDE.md"],
    "withFramework": "node <framework>/tools/setup.mjs --project <ordner> (AGENTS.md, CLAUDE.md)"
  }
}
)json";
}

// The text is the same on every call. Among the top-level members only "depth" may be absent; it
// may also be null, but as an object it takes string values only. A required text such as the
// domain may be empty but not null, whereas "uploadFile" may be missing or null. "step" accepts 1
// to 6, so 0 and 7 fail, and a colour must be six lower-case hex digits: "#0a0a0a" passes,
// "#0A0A0A" does not. "x-files" is no schema keyword, so it informs readers and constrains
// nothing.
QByteArray FunnelSchema::text()
{
    // Copies the characters up to the literal's closing null byte, which is not counted in the
    // size, so the caller owns its bytes and may change them. The result starts directly with the
    // opening brace and ends with a line break after the last one. The literal needs its "json"
    // delimiter: the title ends in a closing parenthesis followed by a quote, which would end a
    // raw string without one. Umlauts and typographic quotes go out in the encoding the compiler
    // gives the literal; JSON exchanged between systems has to be UTF-8, so the source must be
    // compiled as such.
    return QByteArray(kSchema);
}
