import { describe, expect, it } from "vitest";
import { assetUrl } from "./asset_url";

describe("assetUrl", () => {
  const cases: [string, string][] = [
    ["/home/a/shot.png", "qtpd-asset://localhost/%2Fhome%2Fa%2Fshot.png"],
    ["/tmp/a b/ü#1?.png", "qtpd-asset://localhost/%2Ftmp%2Fa%20b%2F%C3%BC%231%3F.png"],
    ["/d/../etc/passwd", "qtpd-asset://localhost/%2Fd%2F..%2Fetc%2Fpasswd"],
  ];
  it.each(cases)("%s", (path, url) => {
    expect(assetUrl(path)).toBe(url);
    expect(decodeURIComponent(new URL(url).pathname.slice(1))).toBe(path);
  });
});
